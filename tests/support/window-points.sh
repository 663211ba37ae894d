# Where the scripts click in the main window, in the window's own pixels (its 4-pixel frame and
# 26-pixel title bar included: the panel starts at (4, 30)). Sourced by the scripts that drive the
# real binary; tests/app/WindowPointsTest.cpp holds each point to the controls as the code lays
# them out, so a change of layout fails there instead of making a script click beside a control.
CLOSE_POINT="19 17"         # the close button's ball, first on the left of the title bar
SELECTOR_POINT="325 170"    # the middle of the output selector
UPDATE_POINT="589 260"      # the update button
HELP_POINT="589 47"         # the Help button
OPEN_POINT="589 310"        # the Open file... button, below update
STEP2_POINT="60 210"        # the STEP2 caption, where a click takes no control
BAR_ROW_START="15 268"      # the progress bar's first pixel inside its frame, on a row below its text
BAR_ROW_END="540 268"       # and its last on that row (the scripts read the bar's fill along it)
