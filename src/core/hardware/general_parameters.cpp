#include "core/hardware/general_parameters.h"

#include <cmath>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/strings.h"

namespace pexaro {

void WriteNameAndDescription(TXMLROOTType root, const std::string& name, const std::vector<std::string>& lines) {
    TXMLEXPERIENCEType expe = root.EXPERIENCE();
    expe.SetNOM(name);
    TXMLLineTypeList description = expe.DESCRIPTIF();
    description.Clear();
    for (const auto& line : lines) description.Add().SetTEXT(line);
}

namespace {

// The frequency that keeps the divisor under the new FEG; false when there is no divisor.
bool Rescaled(double frequency, int oldFeg, int newFeg, double& result) {
    if (!(frequency > 0)) return false;
    // Frequencies are stored with 15 significant digits, so FEG/6 reads back a hair
    // above its true value and the plain quotient falls just short of 6: without the
    // margin the channel would silently change divisor.
    const double ratio = oldFeg / frequency;
    const double k = std::trunc(ratio * (1 + 1e-12));
    if (k < 1) return false;
    result = newFeg / k;
    return true;
}

template <class TChannel, class TGet, class TSet>
void Rescale(TChannel channel, const std::string& name, TGet get, TSet set, int oldFeg, int newFeg,
             std::vector<TFegReport>& reports) {
    const double frequency = (channel.*get)();
    double rescaled = 0;
    if (Rescaled(frequency, oldFeg, newFeg, rescaled))
        (channel.*set)(rescaled);
    else
        reports.push_back({name, frequency});
}

}  // namespace

std::vector<TFegReport> UpdateFEG(TXMLROOTType root, const std::string& fegText) {
    TXMLEXPERIENCEType expe = root.EXPERIENCE();
    const int oldFeg = expe.FEG();
    // An emptied field used to set FEG to 0: every channel then lost its divisor and
    // the generated programs divided by zero. FEG is refused below 1 Hz instead.
    const int newFeg = Trim(fegText).empty() ? 0 : StrToInt(fegText);
    if (newFeg < 1)
        throw EPexaro("La fréquence d'échantillonnage globale doit être un nombre entier de hertz, au moins 1 : la "
                      "FEG reste à " + IntToStr(oldFeg) + " Hz.");
    expe.SetFEG(newFeg);
    std::vector<TFegReport> reports;
    if (newFeg == oldFeg) return reports;

    for (TXMLEANType c : root.EAN())
        Rescale(c, c.NOM(), &TXMLEANType::FE, &TXMLEANType::SetFE, oldFeg, newFeg, reports);
    for (TXMLSANType c : root.SAN())
        Rescale(c, c.NOM(), &TXMLSANType::FE, &TXMLSANType::SetFE, oldFeg, newFeg, reports);
    Rescale(root.CTRLESNUM(), std::string("entrées - sorties numériques"), &TXMLCTRLESNUMType::FE,
            &TXMLCTRLESNUMType::SetFE, oldFeg, newFeg, reports);
    for (TXMLCANINTType c : root.CANINT())
        if (c.GENRE() == "PUR")
            Rescale(c, c.NOM(), &TXMLCANINTType::FENUMPAR, &TXMLCANINTType::SetFENUMPAR, oldFeg, newFeg, reports);
    return reports;
}

std::string FegReportMessage(const std::vector<TFegReport>& reports, const TNumberFormat& format) {
    // A channel without frequency has no divisor to keep: saying that its frequency
    // is above FEG would send the user looking for the wrong fault.
    std::string missing, above;
    for (const auto& r : reports) {
        std::string& list = r.Frequency > 0 ? above : missing;
        list += "\n  " + r.Channel + " (" + format.Float(r.Frequency) + " Hz)";
    }
    std::string text;
    if (!above.empty())
        text += "La fréquence de ces canaux est supérieure à l'ancienne FEG ; elle n'a pas été modifiée :" + above;
    if (!missing.empty())
        text += std::string(text.empty() ? "" : "\n\n") +
                "La fréquence de ces canaux manque ; donnez-leur une fréquence dans leur fenêtre :" + missing;
    return text;
}

}  // namespace pexaro
