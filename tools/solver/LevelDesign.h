#pragma once
// The levels read as a designer reads them: the dangers of each level in order, what is new to
// its world, how alike two levels are, where a level asks most of the hands, and what a whole
// game costs a player who buys only what is needed. Nothing here plays the game: the windows and
// places of the presses come from a play (mossbrew-levelcheck design measures them).
#include <map>
#include <set>
#include <string>
#include <vector>

namespace design {

// What the report reads of a level source (assets/levels/LevelN.txt); the builder reads the rest.
struct Source {
    std::string name;
    double speed = 3.5;
    int needs = 0, gives = 0, world = 1;
    double finish = 0;
    std::vector<std::vector<double>> gap, floor, platform, enemy, obstacle;
    std::vector<int> special; // each special coin's count to hide at
};

// False with a message naming the file and line on a line the report cannot read.
bool ReadSource(const std::string& path, const std::string& name, Source& source, std::string& error);

struct Hazard {
    double x0 = 0, x1 = 0;
    std::string token; // its kind and size: "gap2.3", "ledge8-mid", "bog1.2", "stump-ledge"
    bool operator<(const Hazard& o) const;
};

// The dangers of a level in order along the run. `flights` are the places where she starts to
// spend mana: a gap crossed so is a flight.
std::vector<Hazard> Hazards(const Source& level, const std::vector<double>& flights);

// Two dangers met within 2.5 s of each other, as "gap2.3>stump".
std::set<std::string> Pairs(const Source& level, const std::vector<Hazard>& seq);

// difflib.SequenceMatcher's ratio without junk: twice the matched tokens over both lengths.
double Ratio(const std::vector<std::string>& a, const std::vector<std::string>& b);

struct Shape {
    double densest = 0; // middle of the 10 s with the most presses, as a share of the run
    int denseCount = 0; // the presses in it
    double calm = 0, closest = 0, runout = 0; // seconds at the level's speed
    std::string closestPair;
};

// `presses` are the places where the presses are made; without them the dangers' starts count.
Shape ShapeOf(const Source& level, const std::vector<Hazard>& seq, const std::vector<double>& presses);

struct Economy {
    std::string stranded; // the level before which she cannot buy what it needs, if any
    int earned = 0, spent = 0, left = 0;
    std::string immortal; // the level after which five special coins can be held, if any
};

struct Prices {
    int manaPrice = 10, manaGain = 5, startMana = 4;
};

// A whole game bought only as needed: before each level the mana it lacks, in whole packs.
Economy WholeGame(const std::vector<Source>& levels, const Prices& prices);

// What a play measured of one level's stored presses.
struct Measured {
    bool done = false;                        // measured at all (a level not named is read, not played)
    std::vector<double> pressPlaces;          // where each press is made
    std::vector<double> flights;              // where she starts to spend mana
    std::vector<int> fatal;                   // windows of the presses that save her from a fall
    std::vector<int> noHurt;                  // windows of every press that saves her a fall or a heart
    std::vector<int> fatalFrame, noHurtFrame; // the frame of each of those presses
};

struct Row {
    std::string name;
    int number = 0, world = 0;
    const Source* level = nullptr;
    std::vector<std::string> tokens;
    std::set<std::string> ideas;
    std::string alike;
    int alikeNumber = 0;
    double ratio = 0;
    std::vector<double> ratiosLater;     // against every level from the sixth on
    int fatal = 0, noHurt = 0;           // narrowest windows, 0 without any
    int fatalFrame = 0, noHurtFrame = 0; // and the frames of their presses
    const Measured* measured = nullptr;
    Shape shape;
    std::map<std::string, std::set<std::string>> sizes; // "gap", "ledge", "bog": their tokens
};

struct World {
    std::vector<const Row*> rows;
    std::set<std::string> ideas; // new to it
    double speed = 0, median = 0, fatal = 0, noHurt = 0, chain = 0;
    bool measured = false; // every level of it played
};

struct Report {
    std::vector<Row> rows;
    std::map<int, World> worlds;
    Economy economy;
};

// `measured` runs parallel to `levels`.
Report Build(const std::vector<Source>& levels, const std::vector<Measured>& measured, const Prices& prices);

// The rules of a finished game that the report breaks, one sentence each.
std::vector<std::string> Faults(const Report& report);

// The report's lines as mossbrew-levelcheck prints them; `only` names the levels to print.
std::vector<std::string> Lines(const Report& report, const std::set<std::string>& only);

} // namespace design
