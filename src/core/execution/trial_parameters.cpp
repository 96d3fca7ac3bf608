/*
 * Builds a trial's starting parameters. It takes every PARAMETRE channel with its document value,
 * then, for a subject whose parameter file exists, overrides values from the file row picked by
 * the trial's rank.
 */
#include "core/execution/trial_parameters.h"

#include <cmath>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/organisation/parameter_file.h"

namespace pexaro {

std::vector<TTrialParameter> TrialParameters(TXMLROOTType root, const TRunRequest& request, const TPlannedTrial& trial) {
    std::vector<TTrialParameter> parameters;
    for (TXMLCANINTType c : root.CANINT())
        if (c.GENRE() == "PARAMETRE")
            parameters.push_back({c.NOM(), static_cast<int>(std::lround(c.FENUMPAR())), c.VALEUR()});
    if (request.Test || parameters.empty()) return parameters;
    const std::string file = root.SUJET().Items(request.Subject).ParamsFile();
    // A subject without the file keeps the document's values.
    if (!FileExists(file)) return parameters;
    std::vector<std::string> problems;
    const TParameterTable table = ReadParameterFile(file, problems);
    for (const std::string& p : CheckParameterTable(root, table)) problems.push_back(p);
    if (!problems.empty()) {
        std::string text = "Le fichier de paramètres \"" + file + "\" ne convient pas :";
        for (const std::string& p : problems) text += "\n  " + p;
        throw EPexaro(text);
    }
    if (table.Rows.empty()) return parameters;
    // A rank beyond the file is clamped: rank 7 with 5 rows reads row 4.
    const auto& row = table.Rows[std::min(static_cast<size_t>(trial.Rank), table.Rows.size() - 1)];
    for (size_t k = 0; k < table.Header.size() && k < row.size(); ++k)
        for (TTrialParameter& p : parameters)
            if (p.Name == table.Header[k]) p.Value = StrToFloat(row[k]);
    return parameters;
}

}  // namespace pexaro
