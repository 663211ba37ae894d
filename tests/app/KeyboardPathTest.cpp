#include "MainWindowFixture.h"

#include "app/HelpWindow.h"

/**
    The main window driven from the keyboard: keys go through the window system's entry point
    of the toolkit (the window's peer), so the controls, the windows and the toolkit's own focus
    moves all see them as they would a person's keys.
*/
class KeyboardPath : public ShortPassWindowFixture
{
protected:
    void SetUp() override
    {
        ShortPassWindowFixture::SetUp();

        // The pointer of a person at the keyboard rests out of the way. (The toolkit's list
        // highlights the entry under a pointer left over it, whatever the arrow keys chose.)
        juce::Desktop::setMousePosition ({ 2, 2 });

        // With no window manager the display's focus may follow the pointer, which now rests
        // outside the window; the window takes the focus as a window manager would give it.
        window->getPeer()->grabFocus();

        // As after start-up: the window itself is active and holds the focus.
        ASSERT_TRUE (MessageLoop::runUntil ([this] { return window->hasKeyboardFocus (false); }, 5000));
    }

    static juce::Component* focused() { return juce::Component::getCurrentlyFocusedComponent(); }

    /** The focused component's name and class, for a failure's message. */
    static juce::String focusedDescription()
    {
        const auto* component = focused();
        if (component == nullptr)
            return "nothing";

        const auto& which = *component;
        return which.getName() + " " + typeid (which).name();
    }

    /** Waits until the focus has stayed on target, with no list or other modal window open,
        for 300 ms on end, as a person sees it before the next key. The toolkit finishes a
        list's closing in messages of its own (bringing the window to the front, the focus to
        where it was); in a slow build (the sanitizers) they can come well after the pick.
    */
    bool focusSettlesOn (juce::Component& target)
    {
        auto settledSince = -1.0;

        return MessageLoop::runUntil ([&]
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();
            const auto settled = focused() == &target && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0
                                 && ! selector().isPopupActive();

            if (! settled)
                settledSince = -1.0;
            else if (settledSince < 0.0)
                settledSince = now;

            return settledSince >= 0.0 && now - settledSince >= 300.0;
        }, 5000);
    }

    void press (const juce::KeyPress& key)
    {
        auto* peer = focused() != nullptr && focused()->getPeer() != nullptr ? focused()->getPeer() : window->getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (key);
        MessageLoop::runFor (50);  // clicks, the selector's list and repaints are posted
    }

    /** A press and release of the left button, as the window system reports them. */
    void clickAt (juce::Component& target, juce::Point<int> local)
    {
        auto* peer = window->getPeer();
        const auto where = peer->globalToLocal (target.localPointToGlobal (local).toFloat());
        const auto time = juce::Time::currentTimeMillis();

        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time + 50);
        MessageLoop::runFor (50);
    }

    /** The mark is a blue ring inside the control's edge: read on the top edge's middle, in
        the pixel row where the ring runs (button 2, selector 3, text 1). */
    static bool showsMark (juce::Component& control)
    {
        const int row = dynamic_cast<juce::Button*> (&control) != nullptr ? 2
                      : dynamic_cast<juce::ComboBox*> (&control) != nullptr ? 3 : 1;
        const auto image = control.createComponentSnapshot (control.getLocalBounds());
        const auto pixel = image.getPixelAt (control.getWidth() / 2, row);
        return pixel.getBlue() - pixel.getRed() > 40;
    }

    juce::TextEditor& helpText() const
    {
        return dynamic_cast<DoravHelpWindowContentComp&> (*helpWindow()->getContentComponent()).getTextEditor();
    }

    const juce::KeyPress tab { juce::KeyPress::tabKey };
    const juce::KeyPress shiftTab { juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0 };
    const juce::KeyPress returnKey { juce::KeyPress::returnKey };
    const juce::KeyPress down { juce::KeyPress::downKey };
    const juce::KeyPress space { juce::KeyPress::spaceKey, 0, ' ' };
    const juce::KeyPress escape { juce::KeyPress::escapeKey };
};

TEST_F (KeyboardPath, TabFollowsTheStepsAndSkipsAnUpdateThatCannotStart)
{
    struct Case
    {
        const char* what;
        bool deviceChosen;
        bool backwards;
        std::vector<juce::Component*> order;  // where each key puts the focus, from no control
    };

    const Case cases[] = {
        { "no device: update is disabled", false, false, { &selector(), &helpButton(), &openButton(), &selector() } },
        { "no device, backwards", false, true, { &openButton(), &helpButton(), &selector(), &openButton() } },
        { "device chosen", true, false, { &selector(), &updateButton(), &helpButton(), &openButton(), &selector() } },
        { "device chosen, backwards", true, true, { &openButton(), &helpButton(), &updateButton(), &selector(), &openButton() } },
    };

    for (const auto& c : cases)
    {
        pick (c.deviceChosen ? "Pedal" : "(Disconnected)");

        // None of the window's controls has the focus, as after the update button that had it
        // was disabled by its own press.
        if (focused() != nullptr && focused() != window.get())
            focused()->giveAwayKeyboardFocus();

        for (size_t i = 0; i < c.order.size(); ++i)
        {
            press (c.backwards ? shiftTab : tab);
            EXPECT_EQ (focused(), c.order[i]) << c.what << ", key " << i + 1;
        }
    }
}

TEST_F (KeyboardPath, TheMarkFollowsKeyboardFocusOnlyAndAMouseClickTakesItAway)
{
    pick ("Pedal");
    juce::Component* controls[] = { &selector(), &updateButton(), &helpButton(), &openButton() };

    for (auto* c : controls)
        EXPECT_FALSE (showsMark (*c)) << c->getTitle() << ": no key pressed yet";

    for (auto* expected : controls)
    {
        press (tab);
        ASSERT_EQ (focused(), expected);

        for (auto* c : controls)
            EXPECT_EQ (showsMark (*c), c == expected) << c->getTitle() << " while " << expected->getTitle() << " has the focus";
    }

    // A click beside the controls leaves the focus on the last one, and takes the mark away.
    clickAt (*find<juce::Label> ("STEP2"), { 40, 10 });
    EXPECT_EQ (focused(), &openButton());
    EXPECT_FALSE (showsMark (openButton())) << "after a mouse click";

    press (tab);
    EXPECT_TRUE (showsMark (selector())) << "Tab brings it back";

    // A control focused by a click gets no mark.
    clickAt (helpButton(), { 5, 5 });
    MessageLoop::runUntil ([this] { return helpWindow()->isVisible(); }, 2000);
    helpWindow()->setVisible (false);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return focused() == &helpButton(); }, 5000));
    EXPECT_FALSE (showsMark (helpButton()));
}

TEST_F (KeyboardPath, TheHelpWindowOpensAndClosesFromTheKeyboardAndTheFocusGoesBack)
{
    press (tab);  // the selector
    press (tab);  // Help: update is disabled without a device
    ASSERT_EQ (focused(), &helpButton());

    press (space);
    ASSERT_TRUE (helpWindow()->isVisible());
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return focused() == &helpText(); }, 5000)) << "the text takes the focus";
    EXPECT_TRUE (showsMark (helpText()));

    press (escape);
    EXPECT_FALSE (helpWindow()->isVisible());
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return focused() == &helpButton(); }, 5000)) << "the focus goes back to Help";
    EXPECT_TRUE (showsMark (helpButton()));

    // Return presses the button as Space does; and the window's close button gives the focus
    // back as well.
    press (returnKey);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return focused() == &helpText(); }, 5000));
    helpWindow()->closeButtonPressed();
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return focused() == &helpButton(); }, 5000));
}

TEST_F (KeyboardPath, KeysAloneStartAnUpdate)
{
    press (tab);        // the selector
    press (returnKey);  // opens its list on "(Disconnected)"
    ASSERT_TRUE (MessageLoop::runUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }, 2000))
        << "the list did not open";
    press (down);       // "Pedal"
    press (returnKey);  // picks it
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return updateButton().isEnabled(); }, 2000)) << "Pedal was not picked";
    // A person reads the pick before the next key.
    ASSERT_TRUE (focusSettlesOn (selector())) << "the focus did not come back to the selector: " << focusedDescription();

    press (tab);
    ASSERT_TRUE (focusSettlesOn (updateButton())) << "the focus is on " << focusedDescription();
    press (space);

    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! ports.sent().empty(); }, 5000)) << "nothing reached the device";
    const auto first = ports.sent().front();
    EXPECT_EQ (first.deviceName, "Pedal");
    EXPECT_EQ (first.bytes, std::vector<std::uint8_t> (image.getCodePtr(), image.getCodePtr() + 9));

    EXPECT_TRUE (MessageLoop::runUntil ([this] { return ports.sent().size() == 3 && ! content->protocol->isThreadRunning(); }, 5000));
}

TEST_F (KeyboardPath, ScreenReadersGetTitlesDescriptionsAndTheProgress)
{
    struct Case
    {
        juce::Component* control;
        juce::AccessibilityRole role;
        const char* title;
        const char* descriptionStart;
    };

    const Case cases[] = {
        { &updateButton(), juce::AccessibilityRole::button, "Update the pedal's firmware", "Sends the new firmware" },
        { &helpButton(), juce::AccessibilityRole::button, "Help", "Opens the update procedure" },
        { &progressBar(), juce::AccessibilityRole::progressBar, "Update progress", "Update progress:" },
        { &helpText(), juce::AccessibilityRole::staticText, "Firmware update procedure", "The steps of the update" },
    };

    // The help text reaches a screen reader once its window is open, as a person opens it.
    click (helpButton());
    ASSERT_TRUE (helpWindow()->isShowing());

    for (const auto& c : cases)
    {
        auto* handler = c.control->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << c.title;
        EXPECT_EQ (handler->getRole(), c.role) << c.title;
        EXPECT_EQ (handler->getTitle(), c.title);
        EXPECT_TRUE (handler->getDescription().startsWith (c.descriptionStart)) << c.title << ": " << handler->getDescription();
    }

    // The selector: its entry as its value, and what it is for in its title (JUCE 8) or its
    // description (JUCE 7, whose combo box gives the entry as the title).
    auto* list = selector().getAccessibilityHandler();
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getRole(), juce::AccessibilityRole::comboBox);
    ASSERT_NE (list->getValueInterface(), nullptr);
    EXPECT_EQ (list->getValueInterface()->getCurrentValueAsString(), "(Disconnected)");
    EXPECT_TRUE ((list->getTitle() + " " + list->getDescription()).contains ("Output device"))
        << list->getTitle() << ": " << list->getDescription();
    EXPECT_EQ (selector().getTitle(), "Output device");
    click (helpButton());

    // The bar's value is the progress, and its description the status line's text.
    pick ("Pedal");
    click (updateButton());
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! content->protocol->isThreadRunning() && ports.sent().size() == 3; }, 5000));
    MessageLoop::runFor (100);

    auto* bar = progressBar().getAccessibilityHandler();
    ASSERT_NE (bar->getValueInterface(), nullptr);
    EXPECT_DOUBLE_EQ (bar->getValueInterface()->getCurrentValue(), 1.0);
    EXPECT_EQ (bar->getDescription(), "Update progress: Update completed");
    EXPECT_EQ (bar->getDescription(), statusLabel()->getText());
}
