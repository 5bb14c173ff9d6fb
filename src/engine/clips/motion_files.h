#pragma once

#include "engine/assets/assets.h"

#include <map>
#include <memory>

namespace Pelagrin {

/// Reads an animation file once for all who use it at the same time. Its errors name the file.
template <class T>
std::shared_ptr<const T> LoadMotionFile(const std::string& file,
                                        std::shared_ptr<const T> (*read)(const Json&, std::string origin)) {
    static std::map<std::string, std::weak_ptr<const T>> loaded;
    std::shared_ptr<const T> data = loaded[file].lock();
    if (!data) {
        const Json json = Assets::ReadJson(file);
        try {
            loaded[file] = data = read(json, file);
        } catch (const JsonError& error) {
            throw JsonError(file + ": " + error.what());
        }
    }
    return data;
}

}
