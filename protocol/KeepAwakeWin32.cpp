#include "protocol/KeepAwake.h"

#include <windows.h>

namespace KeepAwake
{
    namespace
    {
        /** The request belongs to the thread that made it, so it ends on that thread. */
        class ThreadRequestHold final : public Hold
        {
        public:
            ~ThreadRequestHold() override { SetThreadExecutionState (ES_CONTINUOUS); }
        };
    }

    Taken takeFromSystem (const juce::String&)
    {
        if (SetThreadExecutionState (ES_CONTINUOUS | ES_SYSTEM_REQUIRED) == 0)
            return { nullptr, "Windows refused (error " + juce::String ((int) GetLastError()) + ")" };

        return { std::make_unique<ThreadRequestHold>(), {} };
    }
}
