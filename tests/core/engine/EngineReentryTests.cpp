// One operation at a time: a backend wait may run the main loop, and whatever
// the loop delivers to the engine meanwhile is refused, never nested.

#include "tests/core/engine/EngineFixture.h"

namespace lumenta::test {
namespace {

// The exact refusal every nested call must throw.
const DisplayError kBusy =
    DisplayError::unavailable("Another display change is still in progress. Try again in a moment.");

class EngineReentry : public EngineFixture {};

// Each outer operation reaches one backend apply. The duringApply hook runs inside that apply and
// tries every engine operation. Each one must throw kBusy and leave the backend's call list
// unchanged. Anything else is collected in unexpected, so one run reports every offender.
TEST_F(EngineReentry, EveryOperationArrivingDuringABackendWaitIsRefused) {
    struct Outer {
        std::string name;
        std::function<void(EngineWorld&)> setUp;
        std::function<void(EngineWorld&)> run;
    };
    const std::vector<Outer> outers{
        {"preview", [](EngineWorld&) {}, [](EngineWorld& w) { w.engine.preview(w.modeChangeOfA(), w.now, 20, false); }},
        {"arrange", [](EngineWorld&) {}, [](EngineWorld& w) { w.engine.arrange({}); }},
        {"revert", [](EngineWorld& w) { w.startCountdown(); }, [](EngineWorld& w) { w.engine.revert(); }},
        {"reconnectAll", [](EngineWorld&) {}, [](EngineWorld& w) { w.engine.reconnectAll(); }},
    };
    for (const Outer& outer : outers) {
        SCOPED_TRACE(outer.name);
        EngineWorld world;
        outer.setUp(world);
        std::vector<std::string> unexpected;
        world.backend->duringApply = [&] {
            for (const auto& [name, run] : engineOperations()) {
                // Taken per operation, so a nested call that reaches the backend is caught even if
                // it then throws kBusy.
                const size_t callsBefore = world.backend->calls.size();
                try {
                    run(world);
                    // Reaching this line means the nested operation returned instead of being
                    // refused.
                    unexpected.push_back(name + ": ran");
                } catch (const DisplayError& error) {
                    if (!(error == kBusy)) unexpected.push_back(name + ": " + error.what());
                }
                if (world.backend->calls.size() != callsBefore) unexpected.push_back(name + ": called the backend");
            }
        };
        EXPECT_NO_THROW(outer.run(world));
        EXPECT_EQ(unexpected, std::vector<std::string>{});
        // Exactly one apply shows that the nested operations never applied anything.
        EXPECT_EQ(world.backend->applied().size(), 1u);
        // The engine takes calls again.
        world.backend->duringApply = nullptr;
        // With the hook cleared, a successful refresh shows the busy state was released when the
        // outer operation ended.
        EXPECT_NO_THROW(world.engine.refresh());
    }
}

// The engine must take calls again after each kind of failure: a failed apply, a failed discover,
// and a refused argument (45° is not a quarter turn). A preview afterwards still succeeds.
TEST_F(EngineReentry, TheEngineTakesCallsAgainAfterAFailedOperation) {
    backend->failApply(DisplayError::backend("Refused."), 1, 1);
    EXPECT_THROW(engine.arrange({}), DisplayError);
    backend->failDiscover(DisplayError::backend("Listing failed."), 1, 1);
    EXPECT_THROW(engine.refresh(), DisplayError);
    EXPECT_EQ(thrownText([&] { engine.previewRotation("a", 45, now, 20); }), "Rotation must be 0°, 90°, 180°, or 270°.");
    EXPECT_NO_THROW(engine.preview(modeChangeOfA(), now, 20, false));
}

}  // namespace
}  // namespace lumenta::test
