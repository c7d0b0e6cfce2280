#include "match/MatchContext.h"

namespace {

std::unique_ptr<MatchContext>& ProcessContext()
{
    static std::unique_ptr<MatchContext> context;
    return context;
}

} // namespace

MatchContext* CreateMatchContext(std::int32_t matchCapacity, std::int32_t indexCapacity)
{
    std::unique_ptr<MatchContext> context(new (std::nothrow) MatchContext{});
    if (!context || !context->matches.Reserve(matchCapacity) || !context->ordered.Reserve(matchCapacity) || !context->consistent.Reserve(indexCapacity))
        return nullptr;
    context->scoring.parent.fill(-1); // no segment belongs to a group yet
    context->pairing.indexed.fill(true);
    return context.release();
}

void FreeMatchContext(MatchContext* context) { delete context; }

void CreateProcessMatchContext()
{
    if (!ProcessContext())
        ProcessContext().reset(CreateMatchContext(kMatchListCapacity, kIndexListCapacity));
}

void FreeProcessMatchContext() { ProcessContext().reset(); }

MatchContext* ProcessMatchContext() { return ProcessContext().get(); }
