/*
 * Checks the summary that ImageFacts::of() draws from an image, from its title and message count
 * to its manufacturer ID, damage and SHA-256 digest. The built-in image is held to fixed values,
 * while small byte strings wrapped in TestImage cover the ID, damage and digest cases one at a
 * time.
 */
#include "firmware/ImageFacts.h"
#include "firmware/ZiduzOzurazFirmwareClass.h"
#include "support/TestImage.h"

#include <gtest/gtest.h>

TEST (ImageFacts, BuiltInImageAsTheFrontEndsShowIt)
{
    ZiduzOzurazFirmwareClass image;
    // The title starts with the product name, so the name to be shown is set before the facts are
    // taken.
    image.setProduct (ZiduzOzurazFirmwareClass::shownProduct);
    const auto facts = ImageFacts::of (image);

    EXPECT_EQ (facts.title, "Devov Ezediz version 1.0.03 - R1806");
    EXPECT_EQ (facts.messages, 396u);
    EXPECT_EQ (facts.bytes, 236024);
    EXPECT_FALSE (facts.damaged);
    EXPECT_TRUE (facts.damage.isEmpty());

    // The build's own flag and the facts must agree, or a placeholder could go out unwarned.
    EXPECT_EQ (facts.placeholder, ZiduzOzurazFirmwareClass::isPlaceholder);

    if (ZiduzOzurazFirmwareClass::isPlaceholder)
    {
        EXPECT_EQ (facts.manufacturerId, "00 00 00");
    }
}

// The ID follows the first F0: a 00 there announces three bytes, any other value stands alone. If
// the F7 comes too early, as in F0 00 20 F7, the ID is empty although the message counts as whole.
// Damage does not hide an ID that can be read, and the message count covers the whole messages
// before the break: F0 41 F7 41 F7 gives 1.
TEST (ImageFacts, ManufacturerIdPlaceholderAndDamage)
{
    struct Case
    {
        const char* name;
        std::vector<juce::uint8> bytes;
        const char* id;
        bool placeholder;
        bool damaged;
        std::size_t messages;
    };

    const std::vector<Case> cases {
        { "three-byte ID",             { 0xf0, 0x00, 0x20, 0x33, 0x01, 0xf7 }, "00 20 33", false, false, 1 },
        { "three zero bytes",          { 0xf0, 0x00, 0x00, 0x00, 0x01, 0xf7 }, "00 00 00", true,  false, 1 },
        { "one-byte ID",               { 0xf0, 0x41, 0x10, 0xf7 },             "41",       false, false, 1 },
        { "ID cut by the F7",          { 0xf0, 0x00, 0x20, 0xf7 },             "",         false, false, 1 },
        { "no F7 at the end",          { 0xf0, 0x00, 0x20, 0x33, 0x01 },       "00 20 33", false, true,  0 },
        { "second message broken",     { 0xf0, 0x41, 0xf7, 0x41, 0xf7 },       "41",       false, true,  1 },
        { "empty",                     {},                                     "",         false, true,  0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestImage image (c.bytes);
        const auto facts = ImageFacts::of (image);

        EXPECT_EQ (facts.manufacturerId, c.id);
        EXPECT_EQ (facts.placeholder, c.placeholder);
        EXPECT_EQ (facts.damaged, c.damaged);
        // The text and the flag go together: a damaged image has a description, an undamaged one
        // has none.
        EXPECT_EQ (facts.damage.isEmpty(), ! c.damaged);
        EXPECT_EQ (facts.messages, c.messages);
        // The size counts damaged bytes too: the message without its F7 still gives 5.
        EXPECT_EQ (facts.bytes, (juce::int64) c.bytes.size());
    }
}

TEST (ImageFacts, TitleLeavesOutRevisionZero)
{
    // One message of three bytes. The built-in title ends in " - R1806"; with revision 0 that
    // whole part is dropped, not shown as R0.
    TestImage image (TestImage::sysex ({ 3 }));
    EXPECT_EQ (ImageFacts::titleOf (image), "Test version 0");
}

// None of these images is framed as SysEx, so the digest must not depend on the framing being
// whole. The last vector needs its second block because the padding adds at least 9 bytes: 56 + 9
// = 65, one more than a block holds.
TEST (ImageFacts, Sha256IsOfEveryByteOfTheImage)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* digest;
    };

    // Published test vectors: none, one block, and the 56 bytes that need a second block.
    const std::vector<Case> cases {
        { "empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "twoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
          "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestImage image ({ c.bytes.begin(), c.bytes.end() });
        EXPECT_EQ (ImageFacts::sha256Of (image), c.digest);
        EXPECT_EQ (ImageFacts::of (image).sha256, c.digest);
    }
}
