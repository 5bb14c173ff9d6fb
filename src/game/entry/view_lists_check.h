#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Pelagrin::Game::Entry {

/// Reads every shipped list of views (`views.config.json`, `<name>_views.config.json`) and the view root whole, as the
/// game will, and makes each template that they name once, inactive, and throws it away: a list that can't be read,
/// lacks its "$type" or a member, or names a template that can't be made or lacks its view, ends the start naming
/// the file and the line, where it would leave the player on a screen with no way on. Lists are found by their
/// files' names, so that one whose type can't be read is read too, and each one that the game ships must be there.
///
/// The work is a queue of pieces, a file read or a template made, that run one at a time. The blueprints that they
/// read stay loaded for whoever makes the same templates next, until `NodeBlueprint::ForgetLoaded`.
class ViewListsCheck {
public:
    ViewListsCheck();
    ViewListsCheck(const ViewListsCheck&) = delete;
    ViewListsCheck& operator=(const ViewListsCheck&) = delete;

    /// Runs the next piece; false once none is left. Throws JsonError at a fault.
    bool Step();
    void RunAll();

    /// The files that it reads: those there, and those that the game ships.
    static std::vector<std::string> Files();
    /// The paths of the templates made so far, each whole and sound.
    const std::set<std::string>& MadeTemplates() const { return _made; }

private:
    struct Parts {
        /// Each with the line of its document.
        std::vector<std::string> Files;
        std::set<std::string, std::less<>> Held;
        std::vector<std::string> Members;
    };

    void ReadList(const std::string& file);
    /// That the lists of a class written in parts hold each of its members together.
    void CheckParts() const;

    std::deque<std::function<void()>> _pieces;
    /// By the class's name.
    std::map<std::string, Parts, std::less<>> _parts;
    std::set<std::string> _made;
};

}
