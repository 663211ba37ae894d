#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A caption attached above a control. It follows the control like any attached label, but is
    the label font's height plus 8 pixels high (23 for the usual 15-pixel font), its bottom edge
    on the control's top edge; the toolkit's own rule makes it a pixel taller.
*/
class AttachedLabel final : public juce::Label
{
public:
    explicit AttachedLabel (const juce::String& text);

    void componentMovedOrResized (juce::Component& control, bool wasMoved, bool wasResized) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachedLabel)
};
