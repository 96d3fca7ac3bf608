/*
 * Tests RunJob, which runs a job function with a TJobContext and turns the way it ends into a
 * TJobResult holding an outcome and an error text. A table of jobs covers returning, throwing
 * EPexaro, ECancelled, std::bad_alloc and any other exception. The other tests check that
 * ECancelled escapes handlers for EPexaro, and that messages and progress steps reach the
 * context's callbacks in call order until a cancel check throws. The last test checks that a
 * default TJobControl does nothing.
 */
#include "core/base/job.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

namespace pexaro {
namespace {

// One row of the table: the job, the outcome it must give and the exact error text, with `what`
// labelling failures.
struct TOutcomeCase {
    const char* what;
    TJobFunction job;
    TJobOutcome outcome;
    std::string error;
};

// How a job ends decides what the user is told: cancelled work is no failure, and
// every failure reaches the front end as French text, whatever was thrown.
TEST(RunJobTest, EveryWayAJobEndsBecomesItsOutcome) {
    const TOutcomeCase cases[] = {
        {"ends", [](const TJobContext&) {}, TJobOutcome::Succeeded, ""},
        {"fails", [](const TJobContext&) { throw EPexaro("Le fichier est illisible."); }, TJobOutcome::Failed,
         "Le fichier est illisible."},
        {"cancelled", [](const TJobContext&) { throw ECancelled(); }, TJobOutcome::Cancelled, ""},
        {"memory", [](const TJobContext&) { throw std::bad_alloc(); }, TJobOutcome::Failed,
         "Mémoire insuffisante : l'opération est abandonnée."},
        {"other", [](const TJobContext&) { throw std::runtime_error("x"); }, TJobOutcome::Failed,
         "Erreur inattendue : x"},
    };
    for (const auto& c : cases) {
        const TJobResult r = RunJob(c.job, TJobContext());
        EXPECT_EQ(r.Outcome, c.outcome) << c.what;
        EXPECT_EQ(r.Error, c.error) << c.what;
    }
}

// A cancellation must pass the handlers that report failures and go on.
TEST(RunJobTest, CancellationIsNoPexaroError) {
    bool caughtAsFailure = false;
    const TJobResult r = RunJob(
        [&](const TJobContext& job) {
            // Only EPexaro is caught here, so the expected Cancelled outcome with the flag still
            // false shows that ECancelled is not caught as an EPexaro.
            try {
                job.Control.CheckCancel();
            } catch (const EPexaro&) {
                caughtAsFailure = true;
            }
        },
        [] {
            // Static, so the token whose address the control keeps still exists after this
            // immediately invoked lambda returns.
            static TCancelToken token;
            token.Cancel();
            TJobContext c;
            c.Control = TJobControl(&token, nullptr);
            return c;
        }());
    EXPECT_EQ(r.Outcome, TJobOutcome::Cancelled);
    EXPECT_FALSE(caughtAsFailure);
}

TEST(RunJobTest, MessagesAndStepsArriveInOrderAndStopAtTheRequest) {
    TCancelToken token;
    std::vector<std::string> seen;
    TJobContext context;
    context.Messages = [&](const TMessage& m) { seen.push_back(m.Text); };
    context.Control = TJobControl(&token, [&](size_t done, size_t total, const std::string&) {
        seen.push_back(std::to_string(done) + "/" + std::to_string(total));
        // Trace: k=0 and k=1 give "k/5" then "étape k"; at k=2 the step callback cancels, yet
        // "étape 2" still arrives because the check comes first in each pass; at k=3 CheckCancel
        // throws, so no later line appears.
        if (done == 2) token.Cancel();
    });
    const TJobResult r = RunJob(
        [](const TJobContext& job) {
            for (size_t k = 0; k < 5; ++k) {
                job.Control.CheckCancel();
                job.Control.Step(k, 5);
                job.Message("étape " + std::to_string(k));
            }
        },
        context);
    EXPECT_EQ(r.Outcome, TJobOutcome::Cancelled);
    EXPECT_EQ(seen, (std::vector<std::string>{"0/5", "étape 0", "1/5", "étape 1", "2/5", "étape 2"}));
}

TEST(RunJobTest, ADefaultControlIsNeverCancelledAndReportsNothing) {
    const TJobControl none;
    EXPECT_FALSE(none.CancelRequested());
    EXPECT_NO_THROW(none.CheckCancel());
    EXPECT_NO_THROW(none.Step(1, 2, "x"));
}

}  // namespace
}  // namespace pexaro
