/*
 * Chooses trial types for a session's trials and writes them as NOMST. Distribute checks the
 * request and lists the trials once. It then fills two parallel vectors, positions (0-based trial
 * indexes) and chosen (indexes into TrialTypes), by list or packet mode. It writes only after both
 * are complete, so an exception from CheckTrialTypes, ParseTrialList or NoRepeatChoices leaves the
 * session untouched. The random modes draw through TRandom and share TQuota, which caps each type
 * at ceil(m / k) trials; DistributionStatistics counts the NOMST values back per document trial
 * type.
 */
#include "core/organisation/distribution.h"

#include <chrono>
#include <cstring>
#include <set>
#include <unordered_map>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/organisation/elements.h"
#include "core/organisation/plan.h"

namespace pexaro {

int TRandom::Below(int k) {
    // Rejection keeps every value equally likely; std::uniform_int_distribution
    // would do the same but differently on each standard library.
    const auto range = static_cast<std::uint64_t>(k);
    // limit is the largest multiple of k not above 2^32, and a draw at or above it is redrawn so
    // that each remainder has the same number of sources. For k = 3, limit = 4294967295 and only
    // the draw 4294967295 is rejected. k must be above 0.
    const std::uint64_t limit = (std::uint64_t{1} << 32) / range * range;
    std::uint64_t x;
    do x = engine_();
    while (x >= limit);
    return static_cast<int>(x % range);
}

TRandom& ProcessRandom() {
    // A function-local static: it is seeded once, on the first call, by mixing the wall clock with
    // a shifted steady clock, and later calls share the same generator.
    static TRandom random(static_cast<std::uint32_t>(
        std::chrono::system_clock::now().time_since_epoch().count() ^
        (std::chrono::steady_clock::now().time_since_epoch().count() >> 7)));
    return random;
}

const char* DistributionModeCaption(TDistributionMode mode) {
    switch (mode) {
        case TDistributionMode::ListCyclic:
        case TDistributionMode::PacketCyclic:
            return "la liste des Sequences type sélectionnées";
        case TDistributionMode::ListRandom:
        case TDistributionMode::PacketRandom:
            return "une répartition aléatoire";
        case TDistributionMode::ListNoRepeat:
            return "une répartition aléatoire (jamais deux essais consécutifs identiques)";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

bool IsPacketMode(TDistributionMode mode) {
    return mode == TDistributionMode::PacketCyclic || mode == TDistributionMode::PacketRandom;
}

std::vector<int> ParseTrialList(const std::string& text, int trialCount) {
    std::vector<int> positions;
    auto add = [&positions, trialCount](int trial) {
        if (static_cast<int>(positions.size()) >= trialCount) throw EPexaro("Erreur de vérification d'étendue");
        // The check counts entries with repetitions included, so a list may name at most
        // trialCount trials; positions are stored 0-based.
        positions.push_back(trial - 1);
    };
    size_t start = 0;
    while (true) {
        const size_t semi = text.find(';', start);
        const std::string token = text.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        const size_t dash = token.find('-');
        if (dash == std::string::npos) {
            const int n = StrToInt(token);
            // A single number outside 1..trialCount is skipped without error.
            if (n >= 1 && n <= trialCount) add(n);
        } else {
            int a = StrToInt(token.substr(0, dash));
            int b = StrToInt(token.substr(dash + 1));
            if (b > trialCount) b = trialCount;
            if (a == 0) a = 1;
            // With 8 trials, "0-3" gives positions 0,1,2 and "6-12" gives 5,6,7; a range whose
            // start exceeds its end adds nothing.
            if (a <= trialCount)
                for (int n = a; n <= b; ++n) add(n);
        }
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    return positions;
}

namespace {

void CheckTrialTypes(TXMLROOTType root, const std::vector<std::string>& chosen) {
    std::set<std::string> known;
    for (TXMLSTType st : root.ST()) known.insert(st.NOM());
    std::set<std::string> seen;
    for (const std::string& name : chosen) {
        if (known.count(name) == 0) throw EPexaro("La séquence type \"" + name + "\" n'existe pas dans le document.");
        if (!seen.insert(name).second) throw EPexaro("La séquence type \"" + name + "\" est choisie deux fois.");
    }
}

// A trial type may take another trial while its count is below M / K, compared
// in whole numbers: count * K < M.
struct TQuota {
    long long M, K;
    // count * K < M lets a type reach ceil(M / K): for M = 10 and K = 3, counts 0 to 3 pass (3 * 3
    // = 9 < 10), so a type can hold 4 trials. Since K types can then hold at least M in total, a
    // type below quota exists while positions remain.
    bool Below(int count) const { return count * K < M; }
};

std::vector<int> RandomChoices(size_t m, int k, TRandom& random) {
    const TQuota quota{static_cast<long long>(m), k};
    std::vector<int> counts(static_cast<size_t>(k), 0), chosen(m);
    for (size_t p = 0; p < m; ++p) {
        int r;
        // Types already at their quota are redrawn.
        do r = random.Below(k);
        while (!quota.Below(counts[static_cast<size_t>(r)]));
        chosen[p] = r;
        ++counts[static_cast<size_t>(r)];
    }
    return chosen;
}

// One attempt; false when it ended on two equal trial types.
bool NoRepeatAttempt(std::vector<int>& chosen, int k, TRandom& random) {
    const size_t m = chosen.size();
    const TQuota quota{static_cast<long long>(m), k};
    std::vector<int> counts(static_cast<size_t>(k), 0);
    int below = k;  // trial types still below the quota
    for (size_t p = 0; p < m; ++p) {
        int r;
        while (true) {
            r = random.Below(k);
            if (!quota.Below(counts[static_cast<size_t>(r)])) continue;
            // A type equal to the previous one is redrawn, unless it is the only type still below
            // quota.
            if (p == 0 || r != chosen[p - 1]) break;
            if (below == 1) break;  // only the previous one is left: the rule yields
        }
        chosen[p] = r;
        // below drops by one when this trial brings a type to its quota.
        if (!quota.Below(++counts[static_cast<size_t>(r)])) --below;
    }
    // Only the end needs checking: once the rule yields, every later position must take that same
    // type, so any repetition inside the attempt also ends the list on two equal types.
    return m < 2 || chosen[m - 1] != chosen[m - 2];
}

std::vector<int> NoRepeatChoices(size_t m, int k, TRandom& random) {
    // With one trial type every attempt ends on two equal ones: say so at once.
    if (k == 1 && m >= 2)
        throw EPexaro("La répartition aléatoire sans deux essais consécutifs identiques demande au moins deux "
                      "séquences types pour " + IntToStr(static_cast<long long>(m)) + " essais : rien n'est écrit.");
    std::vector<int> chosen(m);
    // chosen is reused across attempts; each attempt rewrites every position in order before it
    // reads the previous one.
    for (int attempt = 0; attempt < kMaxNoRepeatAttempts; ++attempt)
        if (NoRepeatAttempt(chosen, k, random)) return chosen;
    throw EPexaro("La répartition aléatoire sans deux essais consécutifs identiques n'a pas abouti en " +
                  IntToStr(kMaxNoRepeatAttempts) + " tentatives : rien n'est écrit. Recommencez, ou choisissez "
                  "plus de séquences types.");
}

// A drawn type fills up to packet consecutive trials, fewer when its quota or the end comes first.
// With n = 5, k = 2 and packet = 2 (quota 3), drawing type 0 twice writes 0,0 and then a single 0.
// Packets of the same type may also run together.
std::vector<int> PacketRandomChoices(size_t n, int k, int packet, TRandom& random) {
    const TQuota quota{static_cast<long long>(n), k};
    std::vector<int> counts(static_cast<size_t>(k), 0), chosen(n);
    size_t i = 0;
    while (i < n) {
        const int r = random.Below(k);
        // Once the drawn trial type is full, the packet's other attempts write nothing.
        for (int a = 0; a < packet && i < n && quota.Below(counts[static_cast<size_t>(r)]); ++a) {
            chosen[i++] = r;
            ++counts[static_cast<size_t>(r)];
        }
    }
    return chosen;
}

}  // namespace

int Distribute(TXMLROOTType root, TXMLSESSIONType session, const TDistributionRequest& request, TRandom& random) {
    const std::vector<std::string>& types = request.TrialTypes;
    const int k = static_cast<int>(types.size());
    // With no selected type it returns before any check, so an unknown type is not reported then.
    if (k == 0) return 0;
    CheckTrialTypes(root, types);
    const std::vector<pugi::xml_node> trials = organisation::Elements(session.ESSAI());
    const int n = static_cast<int>(trials.size());
    if (n == 0) return 0;

    std::vector<int> positions, chosen;
    if (IsPacketMode(request.Mode)) {
        const int packet = request.PacketSize;
        // A packet size below 1 writes nothing rather than throwing.
        if (packet < 1) return 0;
        for (int i = 0; i < n; ++i) positions.push_back(i);
        if (request.Mode == TDistributionMode::PacketCyclic) {
            // For k = 2 and packet = 3, trials 0 to 2 get type 0, trials 3 to 5 get type 1, and
            // trial 6 gets type 0 again. long long keeps k * packet from overflowing int.
            const long long cycle = static_cast<long long>(k) * packet;
            for (int i = 0; i < n; ++i) chosen.push_back(static_cast<int>((i % cycle) / packet));
        } else {
            chosen = PacketRandomChoices(static_cast<size_t>(n), k, packet, random);
        }
    } else {
        positions = ParseTrialList(request.TrialList, n);
        const size_t m = positions.size();
        if (request.Mode == TDistributionMode::ListCyclic) {
            // Types are handed out in turn across the listed entries: with three types, the fourth
            // entry gets the first type again.
            for (size_t j = 0; j < m; ++j) chosen.push_back(static_cast<int>(j % static_cast<size_t>(k)));
        } else if (request.Mode == TDistributionMode::ListRandom) {
            chosen = RandomChoices(m, k, random);
        } else {
            chosen = NoRepeatChoices(m, k, random);
        }
    }

    // A position listed twice is written twice and the later choice stays; the returned count
    // includes such repetitions.
    for (size_t j = 0; j < positions.size(); ++j)
        TXMLESSAIType(trials[static_cast<size_t>(positions[j])], session.Document())
            .SetNOMST(types[static_cast<size_t>(chosen[j])]);
    return static_cast<int>(positions.size());
}

std::vector<TTypeCount> DistributionStatistics(TXMLROOTType root, TXMLSESSIONType session) {
    std::unordered_map<std::string, int> counts;
    // Every ESSAI is counted, including those with kNoTrialType or with a type the document lacks.
    for (pugi::xml_node t = session.Node().child("ESSAI"); t; t = t.next_sibling("ESSAI"))
        ++counts[AttributeText(t, "NOMST")];
    std::vector<TTypeCount> rows;
    for (TXMLSTType st : root.ST()) {
        TTypeCount row{st.NOM(), 0};
        const auto found = counts.find(row.TrialType);
        // Types missing from the document get no row, and a document type spelled like
        // kNoTrialType reports 0.
        if (found != counts.end() && row.TrialType != kNoTrialType) row.Count = found->second;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace pexaro
