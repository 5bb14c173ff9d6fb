#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace Pelagrin {

/// The zone of the machine (TZ), which the driver's clock follows with `MachineZone`: set for the life of the object,
/// and the one before it is put back.
class MachineZone {
public:
    explicit MachineZone(const char* zone) {
        if (const char* before = std::getenv("TZ"))
            _before = before;
        Set(zone);
    }
    ~MachineZone() {
        if (_before)
            setenv("TZ", _before->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    MachineZone(const MachineZone&) = delete;
    MachineZone& operator=(const MachineZone&) = delete;

    static void Set(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> _before;
};

}
