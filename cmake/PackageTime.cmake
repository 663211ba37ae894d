# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE): the times in the
# package are the last commit's, through SOURCE_DATE_EPOCH, which the DEB generator honours, and
# so does MinGW's strip, which otherwise stamps the time of packaging into the Windows programs'
# headers. So `cpack` run twice, or on another machine from the same commit, makes the same
# bytes. A time already in the environment is kept; outside a git checkout a package has the
# time it is made.
if (NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process (
        COMMAND git -C "${CPACK_RUVUDADUD_SOURCE_DIR}" log -1 --format=%ct
        OUTPUT_VARIABLE ruvudadud_epoch
        OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET
        RESULT_VARIABLE ruvudadud_git_failed)
    if (NOT ruvudadud_git_failed AND ruvudadud_epoch)
        set (ENV{SOURCE_DATE_EPOCH} "${ruvudadud_epoch}")
    endif()
endif()
