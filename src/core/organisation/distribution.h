#pragma once

// Distribution of trial types over the trials of one session, and its statistics.
//
// The distribution dialog ("Répartition des Séquences type") fills a
// TDistributionRequest from its lists, tab and fields and calls Distribute with
// ProcessRandom(); the statistics dialog ("Stats Répartition Séquences type") shows
// DistributionStatistics. DistributionModeCaption gives the dialog's wording.
// Distribute writes only NOMST, and only once everything has been checked and the
// whole distribution computed: a refusal writes nothing.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/model/root.h"

namespace pexaro {

// Uniform choices from a Mersenne twister, drawn the same way on every platform,
// so that a seed gives the same distribution everywhere (tests, --seed).
class TRandom {
public:
    explicit TRandom(std::uint32_t seed) : engine_(seed) {}
    // An integer in [0, k), k > 0.
    int Below(int k);

private:
    std::mt19937 engine_;
};

// The generator of the process, seeded once from the clock on first use.
TRandom& ProcessRandom();

enum class TDistributionMode {
    ListCyclic,      // the listed trials get the selected trial types in turn
    ListRandom,      // the listed trials get them at random, each up to the quota
    ListNoRepeat,    // at random, never the same trial type on two consecutive listed trials
    PacketCyclic,    // every trial: P of the first, P of the second, … cycling
    PacketRandom,    // every trial: packets of P of one trial type drawn at random, up to the quota
};
// The dialog's words for the mode (" à répartir selon " …).
const char* DistributionModeCaption(TDistributionMode mode);
bool IsPacketMode(TDistributionMode mode);

struct TDistributionRequest {
    std::vector<std::string> TrialTypes;        // the selected trial types, in order
    TDistributionMode Mode = TDistributionMode::ListCyclic;
    std::string TrialList = "1;3;5;7;10-20";    // list modes
    int PacketSize = 1;                         // packet modes
};

// The trial list of the dialog ("1;3;5;7;10-20") as 0-based trial positions, in
// the order written, repetitions kept. A range's end is lowered to the session's
// trial count; numbers beyond it and 0 are ignored. A token that is not a whole
// number is refused with "'x' n'est pas une valeur entière correcte", a list
// longer than the session with "Erreur de vérification d'étendue".
std::vector<int> ParseTrialList(const std::string& text, int trialCount);

// A no-repetition distribution starts again from the first trial when it ends on
// two equal trial types; it gives up after this many attempts.
inline constexpr int kMaxNoRepeatAttempts = 10000;

// Writes the distribution into the session's trials; returns how many trials were
// written. Nothing happens without a selected trial type, without trials, or with
// a packet size below 1. Refused: a trial type that is not the document's, or
// chosen twice; a bad trial list; a no-repetition distribution that cannot exist
// (one trial type for two trials or more) or that did not succeed.
int Distribute(TXMLROOTType root, TXMLSESSIONType session, const TDistributionRequest& request, TRandom& random);

struct TTypeCount {
    std::string TrialType;
    int Count = 0;
};
// One row per trial type of the document, in document order: how many trials of
// the session name it ("?" is not counted).
std::vector<TTypeCount> DistributionStatistics(TXMLROOTType root, TXMLSESSIONType session);

}  // namespace pexaro
