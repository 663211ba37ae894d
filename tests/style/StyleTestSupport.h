#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

/** Drawing into an image in memory and reading its pixels back: no display needed. */
namespace StyleTest
{
    /** A fresh software image cleared to the given colour (transparent unless given), with
        `draw` run on a graphics context of it. */
    template <typename DrawFunction>
    juce::Image render (int width, int height, DrawFunction&& draw, juce::Colour background = juce::Colours::transparentBlack)
    {
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

        {
            juce::Graphics g (image);

            if (! background.isTransparent())
                g.fillAll (background);

            draw (g);
        }

        return image;
    }

    inline int brightness (juce::Colour c)
    {
        return c.getRed() + c.getGreen() + c.getBlue();
    }

    inline ::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance)
    {
        const bool near = std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance
                          && std::abs (actual.getRed() - expected.getRed()) <= tolerance
                          && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
                          && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;

        if (near)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true)
                                             << " is not within " << tolerance << " of " << expected.toDisplayString (true);
    }

    inline bool isBlank (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    inline bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    /** Columns in which the two images differ by more than `threshold` in brightness: the
        first and last, or -1 when none. */
    inline juce::Range<int> differingColumns (const juce::Image& a, const juce::Image& b, int threshold)
    {
        int first = -1, last = -1;

        for (int x = 0; x < a.getWidth(); ++x)
            for (int y = 0; y < a.getHeight(); ++y)
                if (std::abs (brightness (a.getPixelAt (x, y)) - brightness (b.getPixelAt (x, y))) > threshold)
                {
                    if (first < 0)
                        first = x;

                    last = x;
                    break;
                }

        return { first, last };
    }
}
