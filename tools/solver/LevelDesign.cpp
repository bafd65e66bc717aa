/*
 * Reads level source files, turns each level into a row of named hazards and judges a whole game
 * by them. ReadSource parses one file into a Source; Build takes the Sources with their
 * measurements and fills a Report of rows, worlds and an economy. Faults then checks that Report
 * against the limits below, and Lines prints it, so both need Build to have run first. The tokens
 * made in Hazards carry most of the judgement: likeness, new ideas and size variety all compare
 * them as plain text. Rows point into the levels and measurements given to Build, which must
 * outlive the Report.
 */
#include "LevelDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>
#include <tuple>

namespace design {

namespace {

// Seconds from the end of one hazard to the start of the next within which Pairs counts the two as
// one combined idea.
constexpr double kPairSeconds = 2.5;
constexpr double kLongJumpFrom = 1.5; // past a ledge's end, a gap narrower than this is walked off
constexpr double kFarLedgeFrom = 3.0; // a ledge farther than this into its gap is the far side of a jump
constexpr double kFlightBefore = 6.0; // units before a gap where a flight that crosses it starts
// Length in seconds of the stretch ShapeOf slides over a level to find where presses crowd
// together.
constexpr double kDenseSeconds = 10.0;

// The rules of a finished game.
constexpr int kFirstRemade = 6; // levels 1-5 are the hand-shaped first block: sameness starts after it
// The first caps a level's likeness to its closest match, the second the mean likeness over the
// later levels. Both are on Ratio's scale, from 0 for nothing shared to 1 for the same sequence.
constexpr double kMaxAlike = 0.70, kMeanAlike = 0.45;
// In seconds, from the start of one hazard to the start of the next.
constexpr double kMinApart = 1.2;
// In seconds at the level's own speed, from the last hazard's end to the finish.
constexpr double kMaxRunout = 4.5;
// Share of the way to the finish that the middle of the densest stretch must reach.
constexpr double kDensestFrom = 0.75;
// In frames, and applied only to the windows of presses that save her from a fall.
constexpr int kMinWindowFirstWorld = 12, kMinWindow = 8;
constexpr size_t kMinNewIdeas = 4;
constexpr double kMinSpentShare = 0.60;
constexpr int kMaxEarlySpecials = 4, kEarlyLevels = 15;
constexpr int kImmortalSpecials = 5;

std::string Format(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The camera's band she is in, standing on a ledge whose top is `top`: the bands are of her
// middle, a unit above her feet (the ground's framing up to 2.3, the raised one to 3.4, then the
// highest).
const char* Band(double top) {
    // A top of 1.3 gives a middle of 2.3 and "low", 2.0 gives 3.0 and "mid", and 2.5 gives 3.5 and
    // "high".
    double middle = top + 1.0;
    return middle < 2.35 ? "low" : middle < 3.45 ? "mid" : "high";
}

// Both tests are strict, so a ledge that merely touches the edge of the stretch does not overlap
// it.
bool Overlaps(const std::vector<double>& ledge, double x0, double x1) {
    return ledge[0] < x1 && ledge[1] > x0;
}

double Mean(const std::vector<double>& xs) {
    return xs.empty() ? 0.0 : std::accumulate(xs.begin(), xs.end(), 0.0) / static_cast<double>(xs.size());
}

// The longest common run of a[alo..ahi) and b[blo..bhi), earliest in a, then in b, as difflib finds it.
std::tuple<size_t, size_t, size_t> LongestMatch(const std::vector<std::string>& a,
                                                const std::vector<std::string>& b, size_t alo, size_t ahi,
                                                size_t blo, size_t bhi) {
    // A length of 0 stays in place when nothing is common, which Matched takes as its signal to
    // stop.
    size_t bi = alo, bj = blo, bk = 0;
    // After each pass, run[j - blo] is the length of the common run that ends at the current a[i]
    // and b[j]. Only the row before is needed to work out the next, so two rows are kept and
    // swapped.
    std::vector<size_t> run(bhi - blo + 1, 0), next(bhi - blo + 1, 0);
    for (size_t i = alo; i < ahi; ++i) {
        // The swapped-in row still holds lengths from two passes back. Without the clearing, a
        // pair that does not match would keep a stale length and lengthen a later run.
        std::fill(next.begin(), next.end(), 0);
        for (size_t j = blo; j < bhi; ++j) {
            if (a[i] != b[j]) continue;
            // A run grows along the diagonal: it is one longer than the run ending at the previous
            // item of both lists, and at the first column there is no such item.
            size_t k = (j > blo ? run[j - blo - 1] : 0) + 1;
            next[j - blo] = k;
            // The strict comparison keeps the first run found among equals, which gives the
            // earliest in a and then in b.
            if (k > bk) {
                bi = i + 1 - k;
                bj = j + 1 - k;
                bk = k;
            }
        }
        std::swap(run, next);
    }
    return {bi, bj, bk};
}

// Counts the items matched in order: takes the longest common run, then does the same with what
// lies to its left in both lists and to its right in both. Matches therefore never cross. Each
// call removes at least one item from both sides, so the recursion ends.
size_t Matched(const std::vector<std::string>& a, const std::vector<std::string>& b, size_t alo, size_t ahi,
               size_t blo, size_t bhi) {
    if (alo >= ahi || blo >= bhi) return 0;
    auto [i, j, k] = LongestMatch(a, b, alo, ahi, blo, bhi);
    if (k == 0) return 0;
    return k + Matched(a, b, alo, i, blo, j) + Matched(a, b, i + k, ahi, j + k, bhi);
}

} // namespace

// Orders by start, then end, then token. The token as a last tie-break makes the sorted sequence
// the same whatever order the hazards were added in, which matters because Pairs and Ratio depend
// on that order.
bool Hazard::operator<(const Hazard& o) const {
    return std::tie(x0, x1, token) < std::tie(o.x0, o.x1, o.token);
}

// Fills source from the file and returns true, or returns false with the reason in error. On a
// failure after the file has opened, source has already been reset and may be partly filled, so
// use it only on true.
bool ReadSource(const std::string& path, const std::string& name, Source& source, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    source = Source{};
    source.name = name;
    bool finish = false, needs = false, gives = false;
    // The numbers each line the report reads takes, fewest and most; other lines are the builder's.
    const std::map<std::string, std::pair<size_t, size_t>> shapes = {
        {"speed", {1, 1}},  {"needs", {1, 1}},    {"gives", {1, 1}},  {"backdrop", {1, 1}},
        {"finish", {1, 1}}, {"gap", {2, 2}},      {"floor", {2, 2}},  {"platform", {3, 3}},
        {"enemy", {1, 2}},  {"obstacle", {1, 2}}, {"special", {3, 3}}};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Cuts a comment off. Without a '#', find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        auto shape = shapes.find(word);
        if (shape == shapes.end()) continue;
        std::vector<double> nums;
        std::string value;
        bool ok = true;
        while (words >> value) {
            char* end = nullptr;
            double v = std::strtod(value.c_str(), &end);
            // The word must be used up to its last character, so "3x" is refused, and the finite
            // test refuses "inf" and "nan", which strtod accepts. One bad word spoils the line
            // even if later ones are good.
            ok = ok && end && *end == '\0' && std::isfinite(v);
            nums.push_back(v);
        }
        std::string where = path + ":" + std::to_string(number) + ": ";
        if (!ok) {
            error = where + "numbers expected after '" + word + "'";
            return false;
        }
        // This check is what makes the fixed indexes below valid: nums[0] exists for each word,
        // and nums[2] for 'special'. An optional second number on 'enemy' and 'obstacle' is kept,
        // and its presence alone later marks the ledge kind.
        if (nums.size() < shape->second.first || nums.size() > shape->second.second) {
            error = where + "'" + word + "' takes " + std::to_string(shape->second.first) + " to " +
                    std::to_string(shape->second.second) + " numbers";
            return false;
        }
        if (word == "speed")
            source.speed = nums[0];
        else if (word == "needs")
            source.needs = static_cast<int>(nums[0]), needs = true;
        else if (word == "gives")
            source.gives = static_cast<int>(nums[0]), gives = true;
        else if (word == "backdrop")
            source.world = static_cast<int>(nums[0]);
        else if (word == "finish")
            source.finish = nums[0], finish = true;
        else if (word == "gap")
            source.gap.push_back(nums);
        else if (word == "floor")
            source.floor.push_back(nums);
        else if (word == "platform")
            source.platform.push_back(nums);
        else if (word == "enemy")
            source.enemy.push_back(nums);
        else if (word == "obstacle")
            source.obstacle.push_back(nums);
        else if (word == "special")
            source.special.push_back(static_cast<int>(nums[2]));
    }
    // The speed must be positive because times are worked out by dividing distances by it. The
    // message names just the first thing that is lacking, in this order.
    if (!finish || !needs || !gives || source.speed <= 0) {
        error = path + ": " +
                (!finish  ? "no finish line"
                 : !needs ? "no 'needs' line"
                 : !gives ? "no 'gives' line"
                          : "a speed above 0 wanted");
        return false;
    }
    return true;
}

// Turns gaps, ledges, bogs, obstacles and enemies into one list of spans with tokens, sorted by
// place. The flights are the places where flights start; they change a gap's token from "gap" to
// "flight", so the same level can give other tokens with other measurements.
std::vector<Hazard> Hazards(const Source& level, const std::vector<double>& flights) {
    std::vector<Hazard> out;
    const auto& ledges = level.platform;
    for (const auto& gap : level.gap) {
        double x0 = gap[0], x1 = gap[1], width = x1 - x0;
        // A flight counts for this gap if it starts from 6 units before its edge to 6 units into
        // it, or to its end if it is narrower. For a gap from 20 to 30 that is 14 to 26; for one
        // from 20 to 23 it is 14 to 23.
        bool flown = std::any_of(flights.begin(), flights.end(), [&](double f) {
            return x0 - kFlightBefore <= f && f <= x0 + std::min(width, kFlightBefore);
        });
        std::vector<const std::vector<double>*> covered;
        for (const auto& p : ledges)
            if (Overlaps(p, x0, x1)) covered.push_back(&p);
        if (covered.empty()) {
            out.push_back({x0, x1, Format(flown ? "flight%.1f" : "gap%.1f", width)});
            continue;
        }
        // A ledge over the gap is the danger; what is left of the gap past the last ledge is a jump
        // down from a height when it is too wide to walk off.
        double last = 0, first = x1;
        // Finds where the farthest ledge ends and the nearest one starts, as the ledges need not
        // be listed in order.
        for (const auto* p : covered) {
            last = std::max(last, (*p)[1]);
            first = std::min(first, (*p)[0]);
        }
        // For a gap from 10 to 20 with one ledge from 14 to 17, the rest is 3, so "longjump3.0"
        // covers 17 to 20, and the lead is 4, so "gap4.0>ledge" covers 10 to 14. A ledge reaching
        // past the gap's end makes the rest negative, and no jump is added.
        double rest = x1 - last;
        if (rest > kLongJumpFrom) out.push_back({x1 - rest, x1, Format("longjump%.1f", rest)});
        double lead = first - x0;
        if (lead > kFarLedgeFrom) // the ledge is the far side of a wide gap
            out.push_back({x0, x0 + lead, Format(flown ? "flight%.1f>ledge" : "gap%.1f>ledge", lead)});
    }
    for (const auto& p : ledges) // a ledge's length rounded half to even, as the builder's Python rounds
        out.push_back({p[0], p[1], Format("ledge%.0f", std::nearbyint(p[1] - p[0])) + "-" + Band(p[2])});
    for (const auto& bog : level.floor) {
        // A bog under a ledge is met only by a fall from it: the ledge is the danger.
        if (std::any_of(ledges.begin(), ledges.end(),
                        [&](const auto& p) { return Overlaps(p, bog[0], bog[1]); }))
            continue;
        out.push_back({bog[0], bog[1], Format("bog%.1f", bog[1] - bog[0])});
    }
    // Obstacles and enemies are given by their middle; 0.4 to either side makes them a span like
    // the others, so that distances between hazards can be measured from edge to edge.
    for (const auto& row : level.obstacle)
        out.push_back({row[0] - 0.4, row[0] + 0.4, row.size() > 1 ? "stump-ledge" : "stump"});
    for (const auto& row : level.enemy)
        out.push_back({row[0] - 0.4, row[0] + 0.4, row.size() > 1 ? "toadstool-ledge" : "toadstool"});
    std::sort(out.begin(), out.end());
    return out;
}

// Names each close pair of neighbours as "first>second", a set entry that counts as an idea of its
// own. At a speed of 6 units a second, hazards up to 15 units apart pair up. Overlapping
// neighbours give a negative distance and pair too. The list must be sorted by place.
std::set<std::string> Pairs(const Source& level, const std::vector<Hazard>& seq) {
    std::set<std::string> out;
    for (size_t i = 1; i < seq.size(); ++i)
        if ((seq[i].x0 - seq[i - 1].x1) / level.speed <= kPairSeconds)
            out.insert(seq[i - 1].token + ">" + seq[i].token);
    return out;
}

// Twice the matched items over the items of both lists. With stump, gap2.0, bog3.0 against stump,
// bog3.0 two items match, so the ratio is 2 * 2 / 5 = 0.8. Two empty lists count as identical,
// which also avoids dividing by zero.
double Ratio(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    size_t total = a.size() + b.size();
    return total ? 2.0 * static_cast<double>(Matched(a, b, 0, a.size(), 0, b.size())) /
                       static_cast<double>(total)
                 : 1.0;
}

// Measures the rhythm of a level: its densest stretch, longest calm, closest dangers and the run
// to the finish. The hazards must be sorted by start. A level without hazards returns a Shape as
// it is first made.
Shape ShapeOf(const Source& level, const std::vector<Hazard>& seq, const std::vector<double>& presses) {
    Shape s;
    if (seq.empty()) return s;
    double speed = level.speed;
    // Without recorded presses, the starts of the hazards stand in for them, so an unmeasured
    // level still gets a density.
    std::vector<double> starts = presses;
    if (starts.empty())
        for (const Hazard& h : seq)
            starts.push_back(h.x0);
    double span = kDenseSeconds * speed;
    for (double x : starts) {
        // Trying only stretches that begin at a press is enough: moving any other stretch forward
        // to its first press loses none. The far end is left out of the count.
        int n = static_cast<int>(
            std::count_if(starts.begin(), starts.end(), [&](double v) { return x <= v && v < x + span; }));
        // On a tie the stretch tried first is kept.
        if (n > s.denseCount) {
            s.denseCount = n;
            // At speed 6 the stretch is 60 units; starting at 210 with the finish at 300, its
            // middle is 240 and the result 0.8. A stretch starting close to the finish has its
            // middle beyond it, hence the cap at 1.
            s.densest = std::min(1.0, (x + span / 2) / level.finish);
        }
    }
    double end = seq[0].x1;
    // A negative value marks that no pair has been seen yet, so that the first one is taken
    // whatever its distance.
    s.closest = -1;
    for (size_t i = 1; i < seq.size(); ++i) {
        // Calm runs from the end of one hazard to the start of the next, while the distance apart
        // below runs from start to start.
        s.calm = std::max(s.calm, (seq[i].x0 - seq[i - 1].x1) / speed);
        double apart = (seq[i].x0 - seq[i - 1].x0) / speed;
        if (s.closest < 0 || apart < s.closest) {
            s.closest = apart;
            s.closestPair = seq[i - 1].token + " at " + Format("%g", seq[i - 1].x0) + ", " + seq[i].token +
                            " at " + Format("%g", seq[i].x0);
        }
    }
    // A single hazard has no neighbour; Faults reads the 0 as nothing to report.
    if (s.closest < 0) s.closest = 0;
    // The list is sorted by start, so the hazard that ends last need not be the last one: a long
    // gap can outreach a ledge that starts inside it.
    for (const Hazard& h : seq)
        end = std::max(end, h.x1);
    s.runout = (level.finish - end) / speed;
    return s;
}

// Plays the levels in order for a player who buys mana only when short of it. What is left after a
// purchase carries over to later levels. The pack size divides, so prices.manaGain must be above
// zero.
Economy WholeGame(const std::vector<Source>& levels, const Prices& prices) {
    Economy e;
    int coins = 0, mana = prices.startMana, specials = 0;
    for (const Source& level : levels) {
        int shortBy = std::max(0, level.needs - mana);
        // Rounds up to whole packs: 7 short with 5 in a pack gives (7 + 4) / 5 = 2 packs, and 3
        // mana remain after the level.
        int packs = (shortBy + prices.manaGain - 1) / prices.manaGain;
        coins -= packs * prices.manaPrice;
        e.spent += packs * prices.manaPrice;
        mana += packs * prices.manaGain - level.needs;
        // Tested before this level's coins are added, since they cannot pay for entering it. The
        // early return leaves the totals incomplete, so readers of the result must look at
        // stranded first.
        if (coins < 0) {
            e.stranded = level.name;
            return e;
        }
        coins += level.gives;
        e.earned += level.gives;
        std::vector<int> counts = level.special;
        // Sorting lets coins with low counts be taken first. Holding none, counts of 2 and 1 give
        // two coins when sorted, but only one if the 2 came first, as the 1 would then no longer
        // show.
        std::sort(counts.begin(), counts.end());
        for (int count : counts)
            if (specials < count) ++specials; // a special coin shows only while fewer than its count are held
        // The empty test keeps the first level at which enough are held.
        if (e.immortal.empty() && specials >= kImmortalSpecials) e.immortal = level.name;
    }
    e.left = coins;
    return e;
}

// Runs in passes, as a level's new ideas need the ideas of all earlier worlds, and its likeness
// needs the tokens of all levels. measured must hold one entry for each level, in the same order.
Report Build(const std::vector<Source>& levels, const std::vector<Measured>& measured, const Prices& prices) {
    Report report;
    std::vector<std::vector<Hazard>> seqs;
    std::map<int, std::set<std::string>> ideasByWorld;
    std::vector<std::set<std::string>> ideasOf;
    for (size_t i = 0; i < levels.size(); ++i) {
        seqs.push_back(Hazards(levels[i], measured[i].flights));
        std::set<std::string> ideas = Pairs(levels[i], seqs.back());
        for (const Hazard& h : seqs.back())
            ideas.insert(h.token);
        ideasByWorld[levels[i].world].insert(ideas.begin(), ideas.end());
        ideasOf.push_back(std::move(ideas));
    }
    std::map<int, std::set<std::string>> before;
    std::set<std::string> earlier;
    for (const auto& [w, ideas] : ideasByWorld) {
        // The map goes through worlds by rising number, and the ideas so far are stored before
        // this world's own are added. An idea is thus new to the world of lowest number that has
        // it, whatever the order of the levels.
        before[w] = earlier;
        earlier.insert(ideas.begin(), ideas.end());
        for (const std::string& idea : ideas)
            if (!before[w].count(idea)) report.worlds[w].ideas.insert(idea);
    }
    std::vector<std::vector<std::string>> tokens;
    for (const auto& seq : seqs) {
        tokens.emplace_back();
        for (const Hazard& h : seq)
            tokens.back().push_back(h.token);
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        Row r;
        r.name = levels[i].name;
        r.number = static_cast<int>(i) + 1;
        r.world = levels[i].world;
        r.level = &levels[i];
        r.tokens = tokens[i];
        // Compared with earlier worlds only, so an idea shared by two levels of one world is new
        // in both.
        for (const std::string& idea : ideasOf[i])
            if (!before[r.world].count(idea)) r.ideas.insert(idea);
        for (size_t m = 0; m < levels.size(); ++m) {
            // A level compared with itself would give 1 and hide its real closest match.
            if (m == i) continue;
            double ratio = Ratio(tokens[i], tokens[m]);
            // m counts from 0 and level numbers from 1, hence the added 1.
            if (static_cast<int>(m) + 1 >= kFirstRemade) r.ratiosLater.push_back(ratio);
            if (ratio > r.ratio) {
                r.ratio = ratio;
                r.alike = levels[m].name;
                r.alikeNumber = static_cast<int>(m) + 1;
            }
        }
        r.measured = &measured[i];
        const Measured& m = measured[i];
        if (!m.fatal.empty()) {
            // The position of the narrowest window also picks its frame, so fatal and fatalFrame
            // must run side by side. The first of equal windows wins. The noHurt lists work the
            // same way.
            auto at = std::min_element(m.fatal.begin(), m.fatal.end()) - m.fatal.begin();
            r.fatal = m.fatal[static_cast<size_t>(at)];
            r.fatalFrame = m.fatalFrame[static_cast<size_t>(at)];
        }
        if (!m.noHurt.empty()) {
            auto at = std::min_element(m.noHurt.begin(), m.noHurt.end()) - m.noHurt.begin();
            r.noHurt = m.noHurt[static_cast<size_t>(at)];
            r.noHurtFrame = m.noHurtFrame[static_cast<size_t>(at)];
        }
        r.shape = ShapeOf(levels[i], seqs[i], measured[i].pressPlaces);
        // Sorts sizes by how the token begins, so "gap4.0>ledge" counts as a gap, while "flight"
        // and "longjump" tokens belong to none of the three.
        for (const char* kind : {"gap", "ledge", "bog"})
            for (const std::string& t : r.tokens)
                if (t.rfind(kind, 0) == 0) r.sizes[kind].insert(t);
        report.rows.push_back(std::move(r));
    }
    // Done only once all rows are in place: growing the vector moves its elements, and pointers
    // taken earlier would dangle.
    for (const Row& r : report.rows)
        report.worlds[r.world].rows.push_back(&r);
    for (auto& [w, world] : report.worlds) {
        std::vector<int> every;
        std::vector<double> speeds, fatal, noHurt, chains;
        world.measured = true;
        for (const Row* r : world.rows) {
            // One level not yet measured makes the whole world unmeasured, as a median over part
            // of it could not be compared with another world's.
            world.measured = world.measured && r->measured->done;
            every.insert(every.end(), r->measured->noHurt.begin(), r->measured->noHurt.end());
            speeds.push_back(r->level->speed);
            // A level with a zero here is left out, as it would pull the average of the narrowest
            // windows down.
            if (r->fatal) fatal.push_back(r->fatal);
            if (r->noHurt) noHurt.push_back(r->noHurt);
            chains.push_back(r->shape.denseCount);
        }
        std::sort(every.begin(), every.end());
        // With an even count this is the upper of the two middle values: 8, 10, 12, 14 gives 12.
        world.median = every.empty() ? 0 : every[every.size() / 2];
        world.speed = Mean(speeds);
        world.fatal = Mean(fatal);
        world.noHurt = Mean(noHurt);
        world.chain = Mean(chains);
    }
    report.economy = WholeGame(levels, prices);
    return report;
}

// Returns one sentence for each broken rule, and an empty list when all hold. Checks that rest on
// measurements are passed over where these are not done, so an unmeasured game can still be
// checked for the rest.
std::vector<std::string> Faults(const Report& report) {
    std::vector<std::string> out;
    // Takes printf arguments as they are, so a string must be passed as c_str(). Text beyond the
    // buffer is cut.
    auto say = [&](const char* format, auto... args) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, format, args...);
        out.push_back(buffer);
    };
    const World* previous = nullptr;
    int previousNumber = 0;
    for (const auto& [w, world] : report.worlds) {
        // Worlds come in rising number, each held against the one before it in the report; equal
        // speed is already a fault.
        if (previous && world.speed <= previous->speed)
            say("world %d runs no faster than world %d: speed %.2f against %.2f", w, previousNumber,
                world.speed, previous->speed);
        if (previous && previous->measured && world.measured) {
            // Wider windows are easier, so a later world's median may stay the same but not grow.
            // The test below is stricter: the average of narrowest windows must shrink.
            if (world.median > previous->median)
                say("world %d asks no more than world %d: press windows median %.1f against %.1f", w,
                    previousNumber, world.median, previous->median);
            if (world.noHurt >= previous->noHurt)
                say("world %d asks no more than world %d: narrowest windows that save a heart %.1f frames on "
                    "average against %.1f",
                    w, previousNumber, world.noHurt, previous->noHurt);
        }
        previous = &world;
        previousNumber = w;
    }
    for (const Row& r : report.rows) {
        const Shape& s = r.shape;
        const char* name = r.name.c_str();
        int least = r.world == 1 ? kMinWindowFirstWorld : kMinWindow;
        if (r.measured->done && r.fatal && r.fatal < least)
            say("%s: a press that saves her from a fall has a window of %d frames (at least %d)", name,
                r.fatal, least);
        // A distance of 0 is passed over, the value ShapeOf gives a level with no pair of hazards.
        if (s.closest > 0 && s.closest < kMinApart)
            say("%s: two dangers %.2f s apart (at least %.1f): %s", name, s.closest, kMinApart,
                s.closestPair.c_str());
        if (s.runout > kMaxRunout)
            say("%s: %.1f s of running after the last danger (at most %.1f)", name, s.runout, kMaxRunout);
        if (r.number >= kFirstRemade) {
            if (s.densest < kDensestFrom)
                say("%s: its densest stretch is at %.2f of the run, not in the last quarter", name,
                    s.densest);
            // Likeness to one of the first levels is not reported, only to another level from
            // kFirstRemade on.
            if (!r.alike.empty() && r.ratio > kMaxAlike && r.alikeNumber >= kFirstRemade)
                say("%s: shares %.0f%% of its hazards with %s (at most %.0f%%)", name, 100 * r.ratio,
                    r.alike.c_str(), 100 * kMaxAlike);
        }
    }
    std::vector<double> later;
    // Each pair of later levels comes in twice, once from either side.
    for (const Row& r : report.rows)
        if (r.number >= kFirstRemade) later.insert(later.end(), r.ratiosLater.begin(), r.ratiosLater.end());
    if (!later.empty() && Mean(later) >= kMeanAlike)
        say("levels %d on share %.0f%% of their hazards on average (under %.0f%%)", kFirstRemade,
            100 * Mean(later), 100 * kMeanAlike);
    for (const auto& [w, world] : report.worlds) {
        // World 1 is exempt, as it has no earlier world to be new against.
        if (w > 1 && world.ideas.size() < kMinNewIdeas)
            say("world %d brings %zu new ideas (at least %zu)", w, world.ideas.size(), kMinNewIdeas);
        for (const char* kind : {"gap", "ledge", "bog"}) {
            std::set<std::string> sizes;
            for (const Row* r : world.rows) {
                auto found = r->sizes.find(kind);
                if (found != r->sizes.end()) sizes.insert(found->second.begin(), found->second.end());
            }
            // Sizes are gathered over all levels of the world. None at all is fine; exactly one
            // distinct token means no variety.
            if (sizes.size() == 1)
                say("world %d: every %s is %s (sizes vary within a world)", w, kind, sizes.begin()->c_str());
        }
    }
    int early = 0;
    for (const Row& r : report.rows)
        if (r.number <= kEarlyLevels) early += static_cast<int>(r.level->special.size());
    if (early > kMaxEarlySpecials)
        say("%d special coins in levels 1-%d (at most %d)", early, kEarlyLevels, kMaxEarlySpecials);
    const Economy& e = report.economy;
    // Stranding comes first because the spending totals stop at that level. Otherwise, with 100
    // coins earned, spending 60 passes and 59 is reported.
    if (!e.stranded.empty())
        say("a player who buys only what is needed is stranded before %s", e.stranded.c_str());
    else if (e.spent < kMinSpentShare * e.earned)
        say("a player who buys only what is needed spends %d of %d coins (at least %.0f%%)", e.spent,
            e.earned, 100 * kMinSpentShare);
    return out;
}

// Gives two lines for each level, then one for each world and one for the economy. The names in
// only limit the level lines, an empty set meaning all levels; worlds and economy are printed
// regardless.
std::vector<std::string> Lines(const Report& report, const std::set<std::string>& only) {
    std::vector<std::string> out;
    char buffer[1024];
    for (const Row& r : report.rows) {
        if (!only.empty() && !only.count(r.name)) continue;
        std::string ideas;
        for (const std::string& idea : r.ideas)
            ideas += (ideas.empty() ? "" : ",") + idea;
        const Shape& s = r.shape;
        std::string windows = r.measured->done
                                  ? "narrowest window " + std::to_string(r.fatal) + " (a fall, frame " +
                                        std::to_string(r.fatalFrame) + ") " + std::to_string(r.noHurt) +
                                        " (a hurt, frame " + std::to_string(r.noHurtFrame) + ")"
                                  : "windows not measured";
        std::snprintf(
            buffer, sizeof buffer,
            "%-8s world %d speed %.2f: %zu hazards, new %s, alike %s %.2f, densest at %.2f (%d in %.0fs), "
            "calm %.1fs, closest %.1fs, run-out %.1fs, %s",
            r.name.c_str(), r.world, r.level->speed, r.tokens.size(), ideas.empty() ? "-" : ideas.c_str(),
            r.alike.empty() ? "-" : r.alike.c_str(), r.ratio, s.densest, s.denseCount, kDenseSeconds, s.calm,
            s.closest, s.runout, windows.c_str());
        out.push_back(buffer);
        // Built as a string rather than in the fixed buffer, so a long level's list is not cut.
        std::string seq;
        for (const std::string& t : r.tokens)
            seq += " " + t;
        out.push_back("  hazards:" + seq);
    }
    for (const auto& [w, world] : report.worlds) {
        std::snprintf(buffer, sizeof buffer, "world %d: %zu new ideas, speed %.2f, ", w, world.ideas.size(),
                      world.speed);
        std::string line = buffer;
        if (world.measured) {
            std::snprintf(
                buffer, sizeof buffer,
                "press windows median %.1f frames, narrowest %.1f (a fall) %.1f (a hurt) on average, up to "
                "%.1f presses in 10 s",
                world.median, world.fatal, world.noHurt, world.chain);
            line += buffer;
        } else {
            line += "windows not measured (not every level of it named)";
        }
        out.push_back(line);
    }
    const Economy& e = report.economy;
    if (!e.stranded.empty()) {
        out.push_back("economy: a player who buys only what is needed is stranded before " + e.stranded);
    } else {
        // The divisor is at least 1, so a game that gives no coins prints a share instead of
        // dividing by zero.
        std::snprintf(buffer, sizeof buffer,
                      "economy: earned %d, spent %d (%.0f%%), left %d; five special coins held after %s",
                      e.earned, e.spent, 100.0 * e.spent / std::max(1, e.earned), e.left,
                      e.immortal.empty() ? "never" : e.immortal.c_str());
        out.push_back(buffer);
    }
    return out;
}

} // namespace design
