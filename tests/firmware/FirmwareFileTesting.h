#pragma once

#include "firmware/FirmwareFormFileClass.h"
#include "firmware/MessageBox.h"

#include <gtest/gtest.h>

namespace FirmwareFileTesting
{
    struct TempDir
    {
        juce::File dir = juce::File::createTempFile ("firmware-file-test");
        TempDir() { dir.createDirectory(); }
        ~TempDir() { dir.deleteRecursively(); }
    };

    inline void expectEmpty (const FirmwareBaseClass& image)
    {
        EXPECT_EQ (image.getSize(), 0);
        EXPECT_EQ (image.getCodePtr(), nullptr);
        EXPECT_TRUE (image.getProduct().isEmpty());
        EXPECT_TRUE (image.getVersion().isEmpty());
        EXPECT_EQ (image.getRevision(), 0);
    }

    /** Reads path, expecting one box with this title and this message (followed by the note
        that the built-in image is used) and an empty image. */
    inline void expectRefused (const juce::String& path, const juce::String& title, const juce::String& message)
    {
        MessageBox::ScopedCapture boxes;
        FirmwareFormFileClass image (path);

        ASSERT_EQ (boxes.shown().size(), 1u) << path;
        EXPECT_EQ (boxes.shown()[0].icon, juce::MessageBoxIconType::NoIcon) << path;
        EXPECT_EQ (boxes.shown()[0].title, title);
        EXPECT_EQ (boxes.shown()[0].message, message + "\n The application will use the build-in firmware version.");
        expectEmpty (image);
    }

}
