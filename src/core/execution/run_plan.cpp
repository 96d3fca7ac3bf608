/*
 * Turns a run request into the ordered list of trials to carry out, and checks every index against
 * the document before anything runs. A test gives one entry, recorded in its own Test_ directory.
 * A subject run walks the requested sessions in the request's order and skips trials already done.
 */
#include "core/execution/run_plan.h"

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/organisation/plan.h"

namespace pexaro {

std::vector<TPlannedTrial> PlanRun(TXMLROOTType root, const TRunRequest& request, const std::string& experimentDir) {
    const std::string dir = IncludeTrailingSlash(experimentDir);
    std::vector<TPlannedTrial> plan;
    if (request.Test) {
        // Indices count from 0, but the message shows them from 1: a TrialType of 2 is reported as
        // n° 3.
        if (request.TrialType < 0 || request.TrialType >= root.ST().Count())
            throw EPexaro("La séquence type n° " + IntToStr(request.TrialType + 1) + " n'existe pas dans le document.");
        TPlannedTrial t;
        t.TrialType = root.ST().Items(request.TrialType).NOM();
        t.Directory = dir + "Test_" + t.TrialType + "/";
        plan.push_back(t);
        return plan;
    }
    if (request.Subject < 0 || request.Subject >= root.SUJET().Count())
        throw EPexaro("Le sujet n° " + IntToStr(request.Subject + 1) + " n'existe pas dans le document.");
    TXMLSUJETType subject = root.SUJET().Items(request.Subject);
    // Ranks count every trial of the subject in session order, whatever the run's order.
    std::vector<int> firstRank;
    // firstRank[s] is the rank of session s's first trial. Sessions of 3, 5 and 2 trials give 0, 3
    // and 8.
    int rank = 0;
    for (TXMLSESSIONType session : subject.SESSION()) {
        firstRank.push_back(rank);
        rank += session.ESSAI().Count();
    }
    for (int s : request.Sessions) {
        if (s < 0 || s >= subject.SESSION().Count())
            throw EPexaro("La session n° " + IntToStr(s + 1) + " n'existe pas pour le sujet \"" + subject.NOM() + "\".");
        TXMLSESSIONType session = subject.SESSION().Items(s);
        for (int k = 0; k < session.ESSAI().Count(); ++k) {
            TXMLESSAIType trial = session.ESSAI().Items(k);
            // A skipped trial keeps its rank, so the trials after it still find their own rows.
            if (trial.ETAT() == kDone) continue;
            TPlannedTrial t;
            t.Session = s;
            t.Trial = k;
            // In that example, session 1's trial 2 gets rank 3 + 2 = 5. This holds even when
            // session 1 runs first or session 0 is not requested.
            t.Rank = firstRank[static_cast<size_t>(s)] + k;
            t.SessionName = session.NOM();
            t.TrialType = trial.NOMST();
            t.Directory = dir + subject.NOM() + "/";
            plan.push_back(t);
        }
    }
    return plan;
}

}  // namespace pexaro
