/*
 * Describes the running build in two separately loaded configurations: descriptive texts, and the
 * environment that code can branch on.
 */
#pragma once

#include "runtime/fields.h"
#include "runtime/object.h"

namespace Package::Builds {

using namespace Pelagrin;

/// What the build process says about this build.
struct BuildInfoConfig final : Object {
    std::string FullInfo;
    std::string BuildAppVersion;
    std::string BuildVersionCode;
    std::string BuildCredentialType;
    std::string BuildTime;

    static Ref<BuildInfoConfig> Instance();

    FIELDS(FullInfo, BuildAppVersion, BuildVersionCode, BuildCredentialType, BuildTime);
};

ENUM(BuildEnvironment, Development = 0, Production = 1);

struct BuildEnvironmentConfig final : Object {
    // The type is qualified because the member bears the same name. The braces give it the value
    // 0, so it starts as `Development`.
    Builds::BuildEnvironment BuildEnvironment{};

    static Ref<BuildEnvironmentConfig> Instance();
    // Before `::` the lookup passes over the member and finds the enum.
    bool IsDevelopment() const { return BuildEnvironment == BuildEnvironment::Development; }
    bool IsProduction() const { return BuildEnvironment == BuildEnvironment::Production; }

    FIELDS(BuildEnvironment);
};

}
