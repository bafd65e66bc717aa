/*
 * Builds and sends the usage report as a single GET whose query carries everything. Report starts
 * SendReport, which gathers the device texts, turns them into JSON with DeviceJson, puts them into
 * the address with ReportUrl and returns the running request. Report then waits on that request,
 * or ends at once when there is none.
 */
#include "game/services/Statistics.h"

#include "engine/app/AppServices.h"
#include "game/services/BuildConfig.h"

namespace {
// Appends text as a quoted JSON string to what out already holds.
void AppendJsonString(std::string& out, std::string_view text) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (char ch : text) {
        // Unsigned, so that bytes of 0x80 and above, as in UTF-8 text, are not taken for negative
        // control characters and pass through unchanged.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}
} // namespace

std::string Statistics::DeviceJson(std::string_view deviceName, std::string_view deviceType,
                                   std::string_view processorType, std::string_view language) {
    std::string out = "{";
    // The caller marks the last member, since JSON allows no comma after it.
    auto member = [&](const char* name, std::string_view value, bool last) {
        AppendJsonString(out, name);
        out += ':';
        AppendJsonString(out, value);
        if (!last) out += ',';
    };
    member("DeviceName", deviceName, false);
    member("DeviceType", deviceType, false);
    member("ProcessorType", processorType, false);
    member("Language", language, true);
    out += '}';
    return out;
}

std::string Statistics::ReportUrl(std::string_view baseUrl, std::string_view token, std::string_view body,
                                  std::string_view type) {
    using mb::HttpClient;
    std::string url(baseUrl);
    url += "/api/player_log?token=";
    url += HttpClient::EncodeQueryComponent(token);
    url += "&body=";
    // The body is JSON, and a device name may hold an ampersand; encoding keeps either from being
    // read as query syntax.
    url += HttpClient::EncodeQueryComponent(body);
    url += "&game=";
    url += HttpClient::EncodeQueryComponent(gameName);
    url += "&type=";
    url += HttpClient::EncodeQueryComponent(type);
    return url;
}

std::shared_ptr<mb::HttpClient::Request> Statistics::SendReport(mb::Engine& engine, const std::string& type) {
    auto* app = engine.Get<mb::AppServices>();
    // Without the app services there is no device to describe, so that case also sends nothing.
    if (!app || app->IsEditor()) return nullptr;
    std::string base = BuildConfig::StatsBaseUrl();
    if (base.empty()) return nullptr;
    std::string body =
        DeviceJson(app->DeviceName(), app->DeviceType(), app->ProcessorType(), app->SystemLanguage());
    return mb::HttpClient::Of(engine).Get(ReportUrl(base, BuildConfig::StatsToken(), body, type));
}

mb::Sequence Statistics::Report(mb::Engine& engine, std::string type) {
    // Declared outside the try block so that it lives in the coroutine's frame for the whole wait.
    std::shared_ptr<mb::HttpClient::Request> request;
    try {
        request = SendReport(engine, type);
    } catch (...) {
        // An exception while building or starting the request ends this sequence quietly and does
        // not reach the game.
        co_return;
    }
    if (!request) co_return;
    // Named, not a temporary: GCC 12 releases a temporary awaiter's captures twice when the scene
    // ends while the sequence waits, and the request's count goes wrong under the worker thread.
    mb::WaitUntil answered([request] { return request->IsDone(); });
    co_await answered;
}
