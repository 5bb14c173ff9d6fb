/*
 * Collects the installers that features register and decides the order in which a phase's
 * installers bind. Registrations append to one shared list; `Ordered` checks the names of a
 * phase's installers against that list, sorts them and picks them one at a time, and `Install`
 * runs the result on a container. The list is read anew on each call, so an installer has to be
 * registered before its phase is ordered.
 */
#include "game/installers/installer_registry.h"

#include "runtime/format.h"

#include <algorithm>
#include <stdexcept>

namespace Pelagrin::Game::Installers {

namespace {

// Local to the function so that it is constructed on first use: static initializers in other
// source files add to it, and their order between files is not fixed. `Ordered` hands out pointers
// into this vector, which a later `Add` may invalidate by growing it.
std::vector<RegisteredInstaller>& Registered() {
    static std::vector<RegisteredInstaller> installers;
    return installers;
}

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n");
    // Past this check some character is not blank, so `find_last_not_of` below can't return
    // `npos`.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

/// "Shop::ShopInstaller, RewardsInstaller" names "ShopInstaller" and "RewardsInstaller".
std::vector<std::string_view> NamesIn(std::string_view written) {
    std::vector<std::string_view> names;
    // Blank text ends the loop, so a macro used without further arguments yields no names. The
    // names are views into `written`, whose characters must outlive them; the macros pass string
    // literals.
    while (!Trimmed(written).empty()) {
        const auto comma = written.find(',');
        std::string_view name = Trimmed(written.substr(0, comma));
        if (const auto colons = name.rfind("::"); colons != std::string_view::npos)
            name.remove_prefix(colons + 2);
        names.push_back(name);
        written = comma == std::string_view::npos ? std::string_view{} : written.substr(comma + 1);
    }
    return names;
}

const RegisteredInstaller* Named(const std::vector<RegisteredInstaller>& all, std::string_view name) {
    const auto found = std::ranges::find(all, name, &RegisteredInstaller::Name);
    return found == all.end() ? nullptr : &*found;
}

void CheckNames(const RegisteredInstaller& installer, const std::vector<RegisteredInstaller>& all) {
    // The installer counts itself, so one match is the normal case. Names are compared across all
    // phases, because `After` refers to an installer by name alone.
    if (std::ranges::count(all, installer.Name, &RegisteredInstaller::Name) > 1)
        throw std::logic_error(Format("Two installers are named {0}.", installer.Name));
    for (std::string_view earlier : installer.After) {
        const RegisteredInstaller* named = Named(all, earlier);
        if (!named)
            throw std::logic_error(
                Format("{0} comes after {1}, which no installer is named.", installer.Name, earlier));
        // An earlier phase is accepted here, and `hasBound` then treats that name as already
        // satisfied.
        if (named->Phase > installer.Phase)
            throw std::logic_error(Format("{0} comes after {1}, which binds in a later phase ({2}).", installer.Name,
                                          earlier, ToString(named->Phase)));
    }
}

}

bool InstallerRegistry::Add(InstallPhase phase, std::string_view name, std::string_view after,
                            void (*install)(Container&, Node*)) {
    // `front()` needs a `name` that is not blank.
    Registered().push_back(
        {.Phase = phase, .Name = NamesIn(name).front(), .After = NamesIn(after), .Install = install});
    // The result gives the macros a value to initialize a static with, which is how registration
    // runs without a call.
    return true;
}

std::vector<const RegisteredInstaller*> InstallerRegistry::Ordered(InstallPhase phase) {
    return Ordered(phase, Registered());
}

std::vector<const RegisteredInstaller*> InstallerRegistry::Ordered(InstallPhase phase,
                                                                   const std::vector<RegisteredInstaller>& all) {
    std::vector<const RegisteredInstaller*> waiting;
    for (const RegisteredInstaller& installer : all) {
        if (installer.Phase == phase) {
            CheckNames(installer, all);
            waiting.push_back(&installer);
        }
    }
    // Sorting makes the order independent of the order in which the source files registered.
    std::ranges::sort(waiting, {}, &RegisteredInstaller::Name);

    // Each time the first by name of those whose predecessors in the phase have all bound.
    std::vector<const RegisteredInstaller*> ordered;
    auto hasBound = [&](std::string_view name) {
        // Never null here: `CheckNames` has already thrown for an unknown name.
        const RegisteredInstaller* named = Named(all, name);
        return named->Phase < phase || std::ranges::find(ordered, named) != ordered.end();
    };
    while (!waiting.empty()) {
        // The search restarts from the front after each pick. With A after C, and B and C free, A
        // is passed over for B, then for C, and binds last: B, C, A.
        const auto next = std::ranges::find_if(
            waiting, [&](const RegisteredInstaller* each) { return std::ranges::all_of(each->After, hasBound); });
        // Nobody left can go first: a circle, those waiting behind it, or an installer that names
        // itself.
        if (next == waiting.end()) {
            std::string names;
            for (const RegisteredInstaller* each : waiting)
                names += (names.empty() ? "" : ", ") + std::string(each->Name);
            throw std::logic_error(Format("The installers {0} of {1} wait for one another.", names, ToString(phase)));
        }
        ordered.push_back(*next);
        waiting.erase(next);
    }
    return ordered;
}

void InstallerRegistry::Install(InstallPhase phase, Container& container, Node* contextNode) {
    // The whole order is worked out before the first installer runs, so a naming error leaves
    // nothing of this phase bound.
    for (const RegisteredInstaller* installer : Ordered(phase))
        installer->Install(container, contextNode);
}

}
