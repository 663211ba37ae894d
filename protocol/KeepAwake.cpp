#include "protocol/KeepAwake.h"

#include <atomic>

namespace KeepAwake
{
    const char* const why = "Firmware update in progress";

    namespace
    {
        // Read by the worker that takes the hold, set by a test on its own thread before it starts one.
        std::atomic<ScopedStandIn*> standIn { nullptr };
    }

    Taken take (const juce::String& who)
    {
        if (auto* s = standIn.load())
            return s->taker (who);

        return takeFromSystem (who);
    }

    ScopedStandIn::ScopedStandIn (std::function<Taken (const juce::String&)> takerToUse)
        : taker (std::move (takerToUse))
        , previous (standIn.exchange (this))
    {
    }

    ScopedStandIn::~ScopedStandIn()
    {
        standIn = previous;
    }
}
