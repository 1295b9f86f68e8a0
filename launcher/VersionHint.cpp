#include "launcher/VersionHint.h"

std::string PackageVersion(std::string_view version, int channel) {
    return std::string(version) + "+ch" + std::to_string(channel);
}

std::string VersionHint(std::string_view version, int channel, std::string_view engine) {
    std::string hint = "tarvessa-launcher " + PackageVersion(version, channel) + ", channel " +
                       std::to_string(channel);
    if (channel == 0)
        hint += " (manual mode)";
    if (!engine.empty())
        hint += "\nweb engine: " + std::string(engine);
    return hint;
}
