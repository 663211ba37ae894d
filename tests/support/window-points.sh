# Where the scripts click and look in the main window, in the window's own pixels (its 4-pixel frame and
# 26-pixel title bar included: the panel starts at (4, 30)). Sourced by the scripts that drive the
# real binary; tests/app/WindowPointsTest.cpp holds each point to the controls as the code lays
# them out, so a change of layout fails there instead of making a script click or read beside a
# control.
CLOSE_POINT="19 17"         # the close button's ball, first on the left of the title bar
SELECTOR_POINT="325 170"    # the middle of the output selector
UPDATE_POINT="589 260"      # the update button
HELP_POINT="589 47"         # the Help button
OPEN_POINT="589 310"        # the Open file... button, below update
STEP2_POINT="60 210"        # the STEP2 caption, where a click takes no control
BAR_ROW_START="15 268"      # the progress bar's first pixel inside its frame, on a row below its text
BAR_ROW_END="540 268"       # and its last on that row (the scripts read the bar's fill along it)
UPDATE_PROBE="560 260"      # a pixel of the update button's body left of its text: red or green
# Where the keyboard-focus mark is read (tests/support/focus-mark.sh): the middle of a control's
# top edge, on a row of the ring just inside it.
SELECTOR_MARK="325 158"
UPDATE_MARK="589 247"
HELP_MARK="589 34"
HELP_TEXT_MARK="275 31"     # in the help window's own pixels: its text fills the content
# What the scripts read with tesseract (ImageMagick crops, WIDTHxHEIGHT+X+Y): each takes in its
# control whole, and a few pixels around it at most.
STATUS_CROP="540x27+10+220"         # the status line
SELECTOR_CROP="622x30+14+155"       # the output selector
SELECTOR_WIDE_CROP="626x34+12+153"  # the output selector and 2 pixels around it
