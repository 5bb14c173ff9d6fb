#pragma once

#include "core/extensions/container_extensions.h"
#include "game/installers/install_phases.h"
#include "runtime/type_registry.h"

#include <string_view>
#include <vector>

namespace Pelagrin {
class Node;
}

namespace Pelagrin::Game::Installers {

/// An installer that a feature registers beside itself.
struct RegisteredInstaller {
    InstallPhase Phase{};
    /// The installer's class without its namespaces, as others name it in `After`.
    std::string_view Name;
    /// Installers of the same phase that must have bound first.
    std::vector<std::string_view> After;
    /// `contextNode` is where the local container's objects put what goes with it; none for the global container.
    void (*Install)(Container& container, Node* contextNode) = nullptr;
};

class InstallerRegistry {
public:
    /// `name` and `after` as written: "Shop::ShopInstaller" is named "ShopInstaller", and "A, B" names both.
    static bool Add(InstallPhase phase, std::string_view name, std::string_view after,
                    void (*install)(Container&, Node*));
    /// The installers of a phase in the order in which they bind: by name, except that each comes after those it
    /// names. Throws, naming them, on two installers of one name, an `After` that names none of its phase, and a
    /// circle.
    static std::vector<const RegisteredInstaller*> Ordered(InstallPhase phase);
    static void Install(InstallPhase phase, Container& container, Node* contextNode = nullptr);

    /// The same over other installers than those registered.
    static std::vector<const RegisteredInstaller*> Ordered(InstallPhase phase,
                                                           const std::vector<RegisteredInstaller>& all);

    template <class T>
    static void Call(Container& container, Node* contextNode) {
        if constexpr (requires(Node& node) { T::Install(container, node); })
            T::Install(container, *contextNode);
        else
            T::Install(container);
    }
    template <class T>
    static void Service(Container& container, Node*) {
        Core::Extensions::InstallService<T>(container);
    }
    template <class T>
    static void Rule(Container& container, Node*) {
        Core::Extensions::InstallRule<T>(container);
    }
};

}

/// Registers an installer, a class with `static void Install(Container&)` (or `(Container&, Node& contextNode)` in the
/// local container), in its phase. It stands in the installer's source file, inside its namespace. Further arguments
/// are installers of the same phase that must bind before it:
/// `REGISTER_INSTALLER(Features, StarBoxInstaller, RuleInstaller);`.
#define REGISTER_INSTALLER(Phase, Installer, ...)                                                                      \
    PELAGRIN_REGISTER_INSTALLING(Phase, #Installer, #__VA_ARGS__, Call<Installer>)
/// One class bound as a service of its phase's container, made when first asked for (`InstallService`).
#define REGISTER_SERVICE(Phase, Class, ...) PELAGRIN_REGISTER_INSTALLING(Phase, #Class, #__VA_ARGS__, Service<Class>)
/// One class bound as a rule, made when its container is built even if nobody asks (`InstallRule`).
#define REGISTER_RULE(Phase, Class, ...) PELAGRIN_REGISTER_INSTALLING(Phase, #Class, #__VA_ARGS__, Rule<Class>)

#define PELAGRIN_REGISTER_INSTALLING(Phase, Name, After, Function)                                                     \
    [[maybe_unused]] static const bool PELAGRIN_JOIN(registeredInstaller, __COUNTER__) =                               \
        ::Pelagrin::Game::Installers::InstallerRegistry::Add(                                                          \
            ::Pelagrin::Game::Installers::InstallPhase::Phase, Name, After,                                            \
            &::Pelagrin::Game::Installers::InstallerRegistry::Function)
