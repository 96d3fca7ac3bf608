#include "core/execution/executor.h"

#include "core/base/error.h"

namespace pexaro {

TRunSummary RunExperiment(const TRunRequest&, const TSettings&, const TRunOptions&, TRunObserver&, TRunControl&) {
    throw EPexaro("L'exécution n'est pas encore disponible.");
}

}  // namespace pexaro
