// mossbrew-save dump FILE | new FILE | set FILE FIELD=VALUE...
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "game/state/DataFolderLock.h"
#include "game/state/NrbfWriter.h"
#include "game/state/SaveFields.h"
#include "game/state/SaveJson.h"
#include "game/state/SaveLoad.h"

namespace {

// Exit code 2 marks a wrong command line, apart from the 1 that main returns for a failed command.
int Usage() {
    std::cerr << "usage: mossbrew-save dump FILE\n"
                 "       mossbrew-save new FILE\n"
                 "       mossbrew-save set FILE FIELD=VALUE...\n";
    return 2;
}

// The whole text is built before anything is printed, so a file that fails to read or convert
// leaves standard output empty. A container without records prints an empty array.
int Dump(const std::filesystem::path& file) {
    const auto container = SaveLoad::ReadFile(file);
    std::string out = "{\"saves\": [";
    for (std::size_t i = 0; i < container->saves.Count(); ++i) {
        if (i > 0) out += ", ";
        out += SaveToJson(container->saves[i]);
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int New(const std::filesystem::path& file) {
    // symlink_status looks at the link itself, so a symbolic link whose target is gone still
    // counts as existing and is refused.
    if (std::filesystem::exists(std::filesystem::symlink_status(file))) {
        throw std::runtime_error(file.string() + " exists; new does not replace a save file");
    }
    GameSave container;
    // One default record is added because set changes record 0 and refuses a container without
    // any.
    container.saves.Add(std::make_unique<Save>());
    SaveLoad::WriteFile(file, NrbfWriter::WriteWithinLimits(container));
    return 0;
}

// Applies one FIELD=VALUE to record, refusing unknown fields and values of the wrong type.
void Assign(Save& record, const std::string& assignment) {
    // Splits at the first equals sign, so a value may contain more of them: A=b=c assigns "b=c" to
    // A.
    const auto eq = assignment.find('=');
    if (eq == std::string::npos) throw std::runtime_error("'" + assignment + "' is not FIELD=VALUE");
    const std::string name = assignment.substr(0, eq);
    const std::string value = assignment.substr(eq + 1);
    const int index = FindSaveField(name);
    if (index < 0) throw std::runtime_error("unknown field '" + name + "'");
    const SaveField& field = SaveFields()[static_cast<std::size_t>(index)];
    // Builds the exception but leaves the throw to the caller, so each case below shows where it
    // ends.
    const auto wrong = [&](const char* wanted) {
        return std::runtime_error("field " + name + " takes " + wanted + ", not '" + value + "'");
    };
    switch (field.kind) {
    case SaveFieldKind::Int32: {
        int32_t v = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // from_chars stops at the first character it cannot use, so the end check is what refuses
        // "12x". 2147483648 is refused through ec as out of range.
        if (ec != std::errc() || end != value.data() + value.size() || value.empty()) {
            throw wrong("a 32-bit integer");
        }
        record.*field.asInt32 = v;
        break;
    }
    case SaveFieldKind::Boolean:
        if (value != "true" && value != "false") throw wrong("true or false");
        record.*field.asBoolean = value == "true";
        break;
    case SaveFieldKind::Single: {
        float v = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // from_chars also accepts "inf" and "nan" as floats, so finiteness needs its own test.
        if (ec != std::errc() || end != value.data() + value.size() || value.empty() || !std::isfinite(v)) {
            throw wrong("a finite number");
        }
        record.*field.asSingle = v;
        break;
    }
    case SaveFieldKind::Text:
        // The word null clears the field, so that text itself cannot be stored; an empty value
        // stores an empty string instead.
        if (value == "null") {
            (record.*field.asText).reset();
        } else {
            record.*field.asText = value;
        }
        break;
    }
}

// Changes only the first record; the others are written back as they were read. Assignments apply
// in order, so the last one to a field wins. They go to a copy and the file is written after all
// of them succeed, so one bad assignment leaves the file unchanged.
int Set(const std::filesystem::path& file, int count, char** assignments) {
    const auto container = SaveLoad::ReadFile(file);
    if (container->saves.Empty()) throw std::runtime_error(file.string() + " holds no record to change");
    Save changed = container->saves[0];
    for (int i = 0; i < count; ++i)
        Assign(changed, assignments[i]);
    container->saves[0] = changed;
    SaveLoad::WriteFile(file, NrbfWriter::WriteWithinLimits(*container));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    const std::filesystem::path file = argv[2];
    // Writing while the game runs on the same folder would overwrite one or the other's save.
    std::unique_ptr<DataFolderLock> lock;
    // Only the writing commands take the lock; dump works while another process holds it. The lock
    // is declared outside this block so that it is held until main returns, after the write.
    if (command == "new" || command == "set") {
        std::string error;
        lock = DataFolderLock::Take(file.parent_path(), error);
        if (!lock) {
            std::cerr << "mossbrew-save: " << error << "\n";
            return 1;
        }
    }
    // The commands report failure by throwing, which becomes a message and exit code 1 here. An
    // unknown command or a wrong argument count matches no line and falls through to the usage
    // text.
    try {
        if (command == "dump" && argc == 3) return Dump(file);
        if (command == "new" && argc == 3) return New(file);
        // set needs at least one assignment, hence more than three arguments; the assignments
        // start at argv[3], after the program, command and file.
        if (command == "set" && argc > 3) return Set(file, argc - 3, argv + 3);
    } catch (const std::exception& e) {
        std::cerr << "mossbrew-save: " << e.what() << "\n";
        return 1;
    }
    return Usage();
}
