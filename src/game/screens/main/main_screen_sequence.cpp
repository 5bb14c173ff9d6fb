/*
 * Holds one table per id enum, from which the main screen's steps and questions are made. Add
 * fills a table; MakeAll checks it and then makes the parts in the order of the enum's values, not
 * of registration. A step made this way queues its work at the gate through Schedule.
 */
#include "game/screens/main/main_screen_sequence.h"

#include <map>

#include "runtime/format.h"

namespace Pelagrin::Game::Screens::Main {

void MainScreenStep::Schedule(const CancellationToken& token, std::function<Task<>()> step) {
    // The captured Ref keeps the step alive until its work has run. The gate's own token is
    // ignored.
    _gate->ScheduleSolo([self = Ref(this), step = std::move(step)](CancellationToken) { return step(); }, token);
}

namespace {

template <class Id, class Part>
std::multimap<Id, typename MainScreenTable<Id, Part>::Maker>& Registrations() {
    // Built on first use, so Add also works during static initialisation, whatever order the
    // source files come in.
    static std::multimap<Id, typename MainScreenTable<Id, Part>::Maker> registrations;
    return registrations;
}

}

template <class Id, class Part>
bool MainScreenTable<Id, Part>::Add(Id id, Maker make) {
    // A multimap keeps a duplicate id, so Check can count 2 and throw.
    Registrations<Id, Part>().emplace(id, make);
    return true;
}

template <class Id, class Part>
void MainScreenTable<Id, Part>::Check() {
    const auto& registrations = Registrations<Id, Part>();
    for (Id id : EnumValues<Id>()) {
        const size_t count = registrations.count(id);
        if (count != 1)
            throw std::logic_error(
                Format("The main screen's {0} has {1} registrations, not one.", ToString(id), count));
    }
}

template <class Id, class Part>
std::vector<Ref<Part>> MainScreenTable<Id, Part>::MakeAll(const Object& owner) {
    Check();
    std::vector<Ref<Part>> parts;
    // Check has thrown if an id is absent, so find() always hits.
    for (Id id : EnumValues<Id>())
        parts.push_back(Registrations<Id, Part>().find(id)->second(owner));
    return parts;
}

// The member bodies are in this source file, so a table for another enum has to be listed here to
// link.
template class MainScreenTable<StepAfterLevel, MainScreenStep>;
template class MainScreenTable<StepAfterStory, MainScreenStep>;
template class MainScreenTable<ScreenBlockingQuestion, IScreenBlockingQuestion>;
template class MainScreenTable<CatchUpAfterSkip, ICatchUpAfterSkip>;

}
