#pragma once
#include "engine/app/HttpClient.h"
#include "engine/core/Sequence.h"

#include <memory>
#include <string>
#include <string_view>

// The usage report: one GET to the maker's server per event (start-up, each potion taken) with a
// small description of the device. The answer is not read and nothing is retried. Nothing is sent
// from a development run, or when the build names no server.
class Statistics {
public:
    static constexpr const char* gameName = "Mossbrew";

    // {"DeviceName":..,"DeviceType":..,"ProcessorType":..,"Language":..} with no whitespace.
    static std::string DeviceJson(std::string_view deviceName, std::string_view deviceType,
                                  std::string_view processorType, std::string_view language);
    // base + "/api/player_log?token=" + token + "&body=" + body + "&game=Mossbrew&type=" + type,
    // each of the four values percent-encoded.
    static std::string ReportUrl(std::string_view baseUrl, std::string_view token, std::string_view body,
                                 std::string_view type);
    // Sends the report of `type` and returns the request to wait for, or nullptr when nothing is
    // sent (development run, no server configured).
    static std::shared_ptr<mb::HttpClient::Request> SendReport(mb::Engine& engine, const std::string& type);
    // A timed sequence whose first step sends the report of `type`; it then waits for the answer,
    // holding the request until it completes. A report that cannot be made ends it and touches
    // nothing else.
    static mb::Sequence Report(mb::Engine& engine, std::string type);
};
