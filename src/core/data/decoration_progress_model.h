/*
 * Keeps each decoration's saved state under its id beside a version string, with an entry starting
 * locked, at design 0 and its ads not viewed.
 */
#pragma once

#include "runtime/serialization.h"

namespace Pelagrin::Core::Data {

struct DecorationSaveData {
    bool m_unlocked = false;
    int m_design = 0;
    bool IsAdsViewed = false;

    FIELDS(m_unlocked, m_design, IsAdsViewed);
};

struct DecorationProgressModel {
    std::string Version;
    /// By decoration id.
    OrderedMap<std::string, Core::Data::DecorationSaveData> DecorationSaveData;

    FIELDS(Version, DecorationSaveData);
};

}
