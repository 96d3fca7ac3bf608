// The signal generator's window on a generator of its own, driven through its
// actions and its shape window.
#include "gui/simulation/generator_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>

#include <cstdlib>

#include <qcustomplot.h>

#include "core/base/files.h"
#include "core/simulation/generator.h"
#include "core/simulation/sim_file.h"
#include "gui/stimuli/stimuli_appl_form.h"
#include "support/fake_dialogs.h"
#include "support/temp_dir.h"

namespace pexaro::gui {
namespace {

class GeneratorFormTest : public pexaro::test::TempDirTest {
protected:
    QStringList VisibleShapes() const {
        QStringList shown;
        for (const char* name : {"ApplconstantAction", "ApplrampAction", "ApplsineAction", "AppllevelsAction",
                                 "ApplsquareAction", "ApplmodsquareAction"})
            if (QAction* a = form_.Action(QString::fromLatin1(name)); a && a->isVisible()) shown << a->iconText();
        return shown;
    }
    void Press(QLineEdit* box, const QString& text) {
        box->setText(text);
        emit box->returnPressed();
    }

    test::TFakeDialogs dialogs_;
    TGeneratorForm form_;
};

TEST_F(GeneratorFormTest, OpensOnTheGeneratorWithTheShapesOfItsKind) {
    TGenerator real(1000.0, "float");
    form_.Edit(&real, QStringLiteral("Force"));
    EXPECT_EQ(form_.windowTitle(), QStringLiteral("Simulation - Génération du signal \"Force\""));
    EXPECT_EQ(form_.DurationBox()->text(), "1");  // one sample at 1000 Hz
    EXPECT_EQ(VisibleShapes(), (QStringList{"Constante", "Rampe", "Sinus"}));
    ASSERT_EQ(form_.Chart()->graphCount(), 1);
    EXPECT_EQ(form_.Chart()->graph(0)->name(), "Channel");

    TGenerator digital(500.0, "int");
    form_.Edit(&digital, QStringLiteral("Bouton"));
    EXPECT_EQ(form_.ShapeWindow()->GeneratorTarget(), &digital);
    EXPECT_EQ(VisibleShapes().size(), 3);
    EXPECT_FALSE(VisibleShapes().contains("Constante"));
}

TEST_F(GeneratorFormTest, DurationShapesAndTheChart) {
    TGenerator g(1000.0, "float");
    form_.Edit(&g, QStringLiteral("Force"));
    Press(form_.DurationBox(), "10");
    EXPECT_EQ(g.Count(), 11u);
    EXPECT_EQ(form_.DurationBox()->text(), "11");  // count × 1000 / f, as on reopening
    // A constant of 2.5 from the shape window, over the whole signal.
    TStimuliApplForm* shapes = form_.ShapeWindow();
    form_.Action("ApplconstantAction")->trigger();
    EXPECT_EQ(shapes->CurrentShape(), TShape::Constant);
    shapes->Box(TShape::Constant, "amplitude")->setText("2.5");
    ASSERT_TRUE(shapes->Apply());
    for (double v : g.Values) EXPECT_EQ(v, 2.5);
    ASSERT_EQ(form_.Chart()->graph(0)->data()->size(), 11);
    EXPECT_DOUBLE_EQ((form_.Chart()->graph(0)->data()->constEnd() - 1)->key, 0.010);  // seconds
    // An absurd duration is refused and changes nothing.
    Press(form_.DurationBox(), "1e30");
    EXPECT_EQ(dialogs_.errors.size(), 1);
    EXPECT_EQ(g.Count(), 11u);
    EXPECT_EQ(form_.DurationBox()->text(), "11");
    // Closing the shape window ends its generator mode; a shape action takes it up again.
    shapes->close();
    EXPECT_EQ(shapes->GeneratorTarget(), nullptr);
    form_.Action("ApplsineAction")->trigger();
    EXPECT_EQ(shapes->GeneratorTarget(), &g);
    if (const char* shots = std::getenv("PEXARO_SCREENSHOT_DIR")) {
        form_.resize(1000, 560);
        form_.Chart()->replot();
        form_.grab().save(QString::fromLocal8Bit(shots) + "/generateur.png");
    }
}

TEST_F(GeneratorFormTest, FilesSavedOpenedAndImported) {
    TGenerator g(1000.0, "float");
    form_.Edit(&g, QStringLiteral("Force"));
    g.Values = {1, 2, 3};
    // "Enregistrer" without a file asks for one; the status bar then names it.
    dialogs_.saveNames.push_back(QString::fromStdString(Path("signal.sim")));
    ASSERT_TRUE(form_.Save());
    EXPECT_EQ(dialogs_.lastFilter, "Fichier Simulation (*.sim)");
    EXPECT_EQ(ReadSimFile(Path("signal.sim")), g.Values);
    EXPECT_EQ(form_.FileLabel()->text().toStdString(), Path("signal.sim"));

    // A truncated file is refused: the samples stay.
    WriteFileAtomic(Path("cut.sim"), "12345");
    dialogs_.openNames.push_back(QString::fromStdString(Path("cut.sim")));
    form_.Open();
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(dialogs_.errors[0].contains("tronqué"));
    EXPECT_EQ(g.Values, (std::vector<double>{1, 2, 3}));

    // A text of five lines grows the signal; the duration box follows.
    WriteFileAtomic(Path("five.txt"), "5\n4\n3\n2\n1\n");
    dialogs_.openNames.push_back(QString::fromStdString(Path("five.txt")));
    form_.ImportText();
    EXPECT_EQ(dialogs_.lastTitle, "Importation à partir d'un fichier Texte");
    EXPECT_EQ(g.Values, (std::vector<double>{5, 4, 3, 2, 1}));
    EXPECT_EQ(form_.DurationBox()->text(), "5");
    EXPECT_EQ(form_.Chart()->graph(0)->data()->size(), 5);

    WriteSimFile(Path("other.sim"), {7, 8});
    dialogs_.openNames.push_back(QString::fromStdString(Path("other.sim")));
    form_.Open();
    EXPECT_EQ(g.Values, (std::vector<double>{7, 8}));
    EXPECT_EQ(form_.DurationBox()->text(), "2");
    EXPECT_EQ(form_.FileLabel()->text().toStdString(), Path("other.sim"));
}

}  // namespace
}  // namespace pexaro::gui
