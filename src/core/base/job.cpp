#include "core/base/job.h"

#include <new>

namespace pexaro {

TJobResult RunJob(const TJobFunction& job, const TJobContext& context) {
    TJobResult result;
    try {
        job(context);
        // Work that ends on its own after the request still ran to its end: it is
        // reported as done, since everything it was asked for was done.
    } catch (const ECancelled&) {
        result.Outcome = TJobOutcome::Cancelled;
    } catch (const EPexaro& e) {
        result.Outcome = TJobOutcome::Failed;
        result.Error = e.what();
    } catch (const std::bad_alloc&) {
        result.Outcome = TJobOutcome::Failed;
        result.Error = "Mémoire insuffisante : l'opération est abandonnée.";
    } catch (const std::exception& e) {
        result.Outcome = TJobOutcome::Failed;
        result.Error = std::string("Erreur inattendue : ") + e.what();
    }
    return result;
}

}  // namespace pexaro
