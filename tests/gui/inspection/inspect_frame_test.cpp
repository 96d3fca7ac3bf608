/*
 * Tests the inspection page, which lists subject folders and then test folders, lists the sample
 * files of the chosen folder, and plots ticked or dropped files as curves. Each curve's time step
 * comes from the document's channel that its name starts with, so the same file can only be
 * plotted when that channel exists. The fixture writes crafted files into Test_Repos: a linear
 * ramp, a constant run with a NaN and an infinity, a truncated file, empty ones and one named for
 * no channel. Status texts, error dialogs and chart state are then checked through graphs,
 * markers, gain and offset, options, PDF export and document events.
 */
#include "gui/inspection/inspect_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <limits>

#include "core/base/files.h"
#include "core/samples/sau_file.h"
#include "core/workspace/workspace.h"
#include "gui/common/job_runner.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"
#include "gui/inspection/graphe_inspect_frame.h"
#include "gui/inspection/inspect_dialogs.h"
#include "support/fake_dialogs.h"
#include "support/workspace_test.h"

namespace pexaro::gui {
namespace {

// The demo experiment (FEG 1000 Hz, Force sampled at every event, Position at
// every second one, default file names) with a recorded test of "Repos".
class InspectFrameTest : public pexaro::test::WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        WriteFileAtomic(Dir() + "demo.dcm", ReadFileBytes(std::string(PEXARO_SOURCE_DIR) + "/examples/demo/demo.dcm"));
        const std::string test = Dir() + "Test_Repos/";
        ForceDirectories(test);
        // Force holds the ramp 0.5·k for k = 0…999, so sample 10 is 5 and the last one is 499.5;
        // at one sample per millisecond the last time is 0.999 s.
        std::vector<float> force(1000);
        for (size_t k = 0; k < force.size(); ++k) force[k] = 0.5f * static_cast<float>(k);
        WriteSauFile(test + "Force_S1_E1.sau", force);
        // One hundred samples of 2.0, with a NaN at index 3 and an infinity at index 4, so that
        // the value axis has to stay finite around 2.0.
        std::vector<float> position(100, 2.0f);
        position[3] = std::numeric_limits<float>::quiet_NaN();
        position[4] = std::numeric_limits<float>::infinity();
        WriteSauFile(test + "Position_S1_E1.sau", position);
        WriteSauFile(test + "Force_S2_E1.sau", std::vector<float>(300, -1.0f));
        WriteFileAtomic(test + "EMG_S2_E1.sau", std::string("\0\0\x80\x3f\x01\x02", 6));  // 1.0, then 2 bytes
        // "Vide" names no channel of the document, so this empty file is refused before it is
        // read.
        WriteFileAtomic(test + "Vide_S2_E2.sau", "");
        WriteFileAtomic(test + "Force_S3_E1.sau", "");
        OpenWorkspace(FreshSettings(), Dir() + "demo.dcm");
        frame_ = std::make_unique<TInspectFrame>(*workspace_, events_);
        // Only the last status message is kept, so each check reads what the most recent action
        // said.
        QObject::connect(frame_.get(), &TInspectFrame::StatusMessage, [this](const QString& t) { status_ = t; });
        frame_->resize(1100, 800);
        frame_->show();
        frame_->LoadPage();
        frame_->ActivatePage();
    }
    void ChooseTestOfRepos() { frame_->ChooseFolder(frame_->Folders()->findText("Test_Repos")); }
    QListWidgetItem* Item(const QString& name) {
        for (int i = 0; i < frame_->Files()->count(); ++i)
            if (frame_->Files()->item(i)->text() == name) return frame_->Files()->item(i);
        return nullptr;
    }
    bool Ticked(const QString& name) { return Item(name)->checkState() == Qt::Checked; }
    TGrapheInspectFrame* Graph(size_t i) { return frame_->Graphs().at(i); }

    test::TFakeDialogs dialogs_;
    TDocumentEvents events_;
    std::unique_ptr<TInspectFrame> frame_;
    QString status_;
};

TEST_F(InspectFrameTest, FoldersAreTheSubjectsThenTheTestsAndEachListsItsFiles) {
    QStringList folders;
    for (int i = 0; i < frame_->Folders()->count(); ++i) folders << frame_->Folders()->itemText(i);
    EXPECT_EQ(folders, (QStringList{"S01", "S02", "Test_Repos", "Test_Perturbation"}));

    ChooseTestOfRepos();
    // All six files written into Test_Repos are listed.
    EXPECT_EQ(frame_->Files()->count(), 6);
    // Rows change shade with the session part of the name.
    for (int i = 1; i < frame_->Files()->count(); ++i) {
        QListWidgetItem* a = frame_->Files()->item(i - 1);
        QListWidgetItem* b = frame_->Files()->item(i);
        // section('_', 1, 1) takes the text between the first and the second underscore, so
        // "Force_S1_E1.sau" gives "S1"; neighbouring rows share a shade exactly when these parts
        // match.
        const bool sameSession = a->text().section('_', 1, 1) == b->text().section('_', 1, 1);
        EXPECT_EQ(a->background() == b->background(), sameSession) << S(a->text()) << " / " << S(b->text());
    }

    // No recording yet for a subject: said beside the list, nothing listed.
    frame_->ChooseFolder(frame_->Folders()->findText("S01"));
    // S01 has no folder on disk, so nothing is listed and the note says so; S02 exists once
    // created, but is empty, which gives the other note.
    EXPECT_EQ(frame_->Files()->count(), 0);
    EXPECT_TRUE(frame_->FolderNote()->text().contains("n'existe pas")) << S(frame_->FolderNote()->text());
    ForceDirectories(Dir() + "S02");
    frame_->ChooseFolder(frame_->Folders()->findText("S02"));
    EXPECT_TRUE(frame_->FolderNote()->text().startsWith("Aucun fichier de sauvegarde de données n'est présent"));
}

TEST_F(InspectFrameTest, ATickedFileIsPlottedOnItsChannelsTimeBase) {
    ChooseTestOfRepos();
    frame_->SetTicked("Force_S1_E1.sau", true);
    ASSERT_EQ(frame_->Graphs().size(), 1u);
    TGrapheInspectFrame* graph = Graph(0);
    EXPECT_EQ(graph->objectName(), "GrapheInspectFrame1");
    ASSERT_EQ(graph->CurveCount(), 1);
    const TInspectCurve& force = graph->Plot(0)->Curve();
    EXPECT_EQ(force.Title(), "Force_S1_E1");
    EXPECT_EQ(force.Count(), 1000u);
    // At FEG 1000 Hz with Force sampled at each event the step is 1 ms, so sample 999 is at 0.999
    // s and sample 10 holds 0.5·10 = 5.
    EXPECT_DOUBLE_EQ(force.Time(999), 0.999);
    EXPECT_DOUBLE_EQ(force.Value(10), 5.0);
    EXPECT_EQ(graph->Plot(0)->pen().width(), 2);
    EXPECT_DOUBLE_EQ(graph->Chart()->xAxis->range().upper, 0.999);
    // What the chart draws ends on the last sample, whether samples or envelope.
    graph->Chart()->replot();
    ASSERT_GT(graph->Plot(0)->dataCount(), 0);
    EXPECT_DOUBLE_EQ((graph->Plot(0)->data()->constEnd() - 1)->key, 0.999);
    EXPECT_DOUBLE_EQ((graph->Plot(0)->data()->constEnd() - 1)->value, 499.5);
    EXPECT_TRUE(status_.isEmpty());

    // Zoomed in, the samples themselves, one per millisecond.
    graph->Chart()->xAxis->setRange(0.1, 0.12);
    graph->Chart()->replot();
    EXPECT_TRUE(graph->Plot(0)->DrewSamples());
    // The range 0.10 to 0.12 s covers samples 100 through 120, which is 21 samples, the first
    // being 0.5·100 = 50.
    EXPECT_EQ(graph->Plot(0)->dataCount(), 21);
    EXPECT_DOUBLE_EQ(graph->Plot(0)->data()->constBegin()->value, 50.0);

    // Dropped on the graph, a second file shares its time axis; ticked, a third gets
    // a graph of its own, and the graphs share the height.
    frame_->LoadFile("Force_S2_E1.sau", graph);
    EXPECT_EQ(graph->CurveCount(), 2);
    EXPECT_DOUBLE_EQ(graph->Plot(1)->Curve().Time(0), 0.0);  // both trials start at 0 s
    EXPECT_DOUBLE_EQ(graph->Chart()->xAxis->range().lower, 0.0);
    EXPECT_TRUE(Ticked("Force_S2_E1.sau"));
    // A loaded file can no longer be dragged, which keeps it from being loaded twice.
    EXPECT_FALSE(Item("Force_S2_E1.sau")->flags() & Qt::ItemIsDragEnabled);
    frame_->SetTicked("Position_S1_E1.sau", true);
    ASSERT_EQ(frame_->Graphs().size(), 2u);
    EXPECT_EQ(Graph(1)->objectName(), "GrapheInspectFrame2");
    // Position is sampled at every second event, a 2 ms step, so sample 99 is at 0.198 s.
    EXPECT_DOUBLE_EQ(Graph(1)->Plot(0)->Curve().Time(99), 0.198);  // 500 Hz
    EXPECT_EQ(Graph(0)->height(), Graph(1)->height());

    // Unticking removes the curve, then the graph whose last curve went; the next
    // graph takes the smallest free name.
    frame_->SetTicked("Force_S1_E1.sau", false);
    frame_->SetTicked("Force_S2_E1.sau", false);
    ASSERT_EQ(frame_->Graphs().size(), 1u);
    // With graph 1 gone, the remaining graph keeps the name GrapheInspectFrame2, and the new
    // graph, added at the end, takes the free name GrapheInspectFrame1.
    EXPECT_EQ(Graph(0)->objectName(), "GrapheInspectFrame2");
    frame_->SetTicked("Force_S1_E1.sau", true);
    EXPECT_EQ(Graph(1)->objectName(), "GrapheInspectFrame1");

    // Another folder unloads everything.
    frame_->ChooseFolder(frame_->Folders()->findText("Test_Perturbation"));
    EXPECT_TRUE(frame_->Graphs().empty());
}

TEST_F(InspectFrameTest, AFileDroppedGoesToTheGraphOrToANewOne) {
    ChooseTestOfRepos();
    // The drag enter has to be accepted before the drop is sent; the payload is the file name
    // under kDataFileMime.
    auto drop = [](QWidget* target, const QString& name) {
        QMimeData mime;
        mime.setData(kDataFileMime, name.toUtf8());
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    };
    QWidget* area = frame_->Scroll()->widget();
    // A drop on the scroll area's widget opens a new graph, while a drop on a graph adds a curve
    // to that graph.
    drop(area, "Force_S1_E1.sau");
    ASSERT_EQ(frame_->Graphs().size(), 1u);
    EXPECT_TRUE(Ticked("Force_S1_E1.sau"));
    drop(Graph(0), "Force_S2_E1.sau");
    EXPECT_EQ(Graph(0)->CurveCount(), 2);
    EXPECT_TRUE(Ticked("Force_S2_E1.sau"));
    drop(area, "Position_S1_E1.sau");
    EXPECT_EQ(frame_->Graphs().size(), 2u);
    // A file already shown is not loaded twice.
    drop(area, "Force_S1_E1.sau");
    EXPECT_EQ(frame_->Graphs().size(), 2u);
}

TEST_F(InspectFrameTest, ALargeFileIsReadBesideTheInterface) {
    ChooseTestOfRepos();
    // (16 << 20) / 4 + 1000 = 4195304 floats, a file 4000 bytes past 16 MiB.
    const size_t count = (16u << 20) / 4 + 1000;  // past the size read in the background
    std::vector<float> values(count, 1.0f);
    values.back() = 7.0f;
    WriteSauFile(Dir() + "Test_Repos/EMG_S9_E1.sau", values);
    // Choosing the current folder again lists the file written after the first listing.
    frame_->ChooseFolder(frame_->Folders()->currentIndex());
    frame_->Runner()->SetDialogDelay(0);
    frame_->SetTicked("EMG_S9_E1.sau", true);
    ASSERT_EQ(frame_->Graphs().size(), 1u);
    const TInspectCurve& emg = Graph(0)->Plot(0)->Curve();
    EXPECT_EQ(emg.Count(), count);
    EXPECT_DOUBLE_EQ(emg.Time(count - 1), static_cast<double>(count - 1) / 1000);
    EXPECT_DOUBLE_EQ(emg.Value(count - 1), 7.0);
    // The read had ended by the time SetTicked returned, and the curve holds every sample, the
    // last one being 7 at (count − 1)/1000 s.
    EXPECT_FALSE(frame_->Runner()->Running());
}

TEST_F(InspectFrameTest, BadFilesAreSaidAndNeverPlottedWrong) {
    ChooseTestOfRepos();
    // A file whose name names no channel of the document.
    frame_->SetTicked("Vide_S2_E2.sau", true);
    // An unknown channel leaves the file unticked and opens no graph.
    EXPECT_EQ(status_, "le canal \"Vide\" est inconnu !");
    EXPECT_FALSE(Ticked("Vide_S2_E2.sau"));
    EXPECT_TRUE(frame_->Graphs().empty());

    // Cut short, empty, or holding NaN and infinities: plotted, and said.
    frame_->SetTicked("EMG_S2_E1.sau", true);
    EXPECT_TRUE(status_.contains("tronqué")) << S(status_);
    ASSERT_EQ(frame_->Graphs().size(), 1u);
    // The six-byte file gives one whole float, 1.0; the two bytes left over are dropped and
    // reported as truncated.
    EXPECT_EQ(Graph(0)->Plot(0)->Curve().Count(), 1u);
    frame_->SetTicked("Force_S3_E1.sau", true);
    EXPECT_TRUE(status_.contains("aucun échantillon")) << S(status_);
    frame_->SetTicked("Position_S1_E1.sau", true);
    EXPECT_TRUE(status_.contains("NaN")) << S(status_);
    TGrapheInspectFrame* position = frame_->GraphOf("Position_S1_E1.sau");
    ASSERT_NE(position, nullptr);
    const QCPRange values = position->Chart()->yAxis->range();
    // The NaN and the infinity must not reach the axis range, which still has to bracket the
    // constant value 2.0.
    EXPECT_TRUE(std::isfinite(values.lower) && std::isfinite(values.upper));
    EXPECT_LT(values.lower, 2.0);
    EXPECT_GT(values.upper, 2.0);
    QApplication::processEvents();
    // processEvents lets the layout settle so that rendering to a pixmap goes through the drawing
    // code with these values.
    EXPECT_FALSE(position->Chart()->toPixmap(400, 200).isNull());

    // The folder vanished since it was listed: the file error, the file unticked.
    std::filesystem::remove_all(Dir() + "Test_Repos");
    const size_t graphs = frame_->Graphs().size();
    // The folder is removed after the listing, so opening fails: one error is shown, the file is
    // unticked and no graph is added.
    frame_->SetTicked("Force_S1_E1.sau", true);
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(dialogs_.errors[0].startsWith("Impossible d'ouvrir le fichier de données")) << S(dialogs_.errors[0]);
    EXPECT_FALSE(Ticked("Force_S1_E1.sau"));
    EXPECT_EQ(frame_->Graphs().size(), graphs);
}

TEST_F(InspectFrameTest, MarkersReadTheSampleUnderTheMouse) {
    ChooseTestOfRepos();
    frame_->SetTicked("Force_S1_E1.sau", true);
    TGrapheInspectFrame* graph = Graph(0);
    EXPECT_FALSE(graph->Panel()->isVisible());
    graph->SetCursorMode(true);
    EXPECT_TRUE(graph->Panel()->isVisible());
    QApplication::processEvents();
    // replot lays out the axes so that coordToPixel gives the right pixel for 0.25 s.
    graph->Chart()->replot();

    QCustomPlot* chart = graph->Chart();
    const QPoint at(static_cast<int>(chart->xAxis->coordToPixel(0.25)), chart->axisRect()->center().y());
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, at);
    const TMarker m1 = graph->Marker(0);
    ASSERT_TRUE(m1.Placed);
    // The tolerance is the time span of one pixel, the axis range divided by the axis rect's width
    // in pixels.
    EXPECT_NEAR(m1.Time, 0.25, chart->xAxis->range().size() / chart->axisRect()->width());
    // The marker reads the sample at or before its time: at 1 ms per sample that is index
    // floor(t·1000), whose value is half of it.
    EXPECT_DOUBLE_EQ(m1.Value, 0.5 * std::floor(m1.Time * 1000));

    graph->PlaceMarker(0, 0.5);
    graph->PlaceMarker(1, 0.75);
    EXPECT_DOUBLE_EQ(graph->Marker(0).Value, 250.0);
    EXPECT_DOUBLE_EQ(graph->Marker(1).Value, 375.0);
    const QString separator = QString(QChar::fromLatin1(UserNumberFormat().DecimalSeparator));
    // Markers at 0.5 s and 0.75 s read 250 and 375, so dA = 125 and dt = 0.25, written with the
    // user's decimal separator.
    EXPECT_EQ(graph->Panel()->text(), "Force_S1_E1 - dA = 125 - dt = 0" + separator + "25");

    // Zoom mode forgets them and hides the panel.
    graph->SetCursorMode(false);
    EXPECT_FALSE(graph->Marker(0).Placed);
    EXPECT_FALSE(graph->Panel()->isVisible());
}

TEST_F(InspectFrameTest, GainOffsetAndOptionsApplyToTheCurves) {
    ChooseTestOfRepos();
    frame_->SetTicked("Force_S1_E1.sau", true);
    TGrapheInspectFrame* graph = Graph(0);
    TInspectPlot* plot = graph->Plot(0);
    {
        TGainOffsetForm form(graph, plot);
        EXPECT_EQ(form.GainEdit()->text(), "1");
        form.GainEdit()->setText("abc");
        // A gain that does not convert makes Refresh fail with one error and leaves the curve's
        // gain at 1.
        EXPECT_FALSE(form.Refresh());
        EXPECT_EQ(dialogs_.errors.size(), 1);
        EXPECT_DOUBLE_EQ(plot->Curve().Gain(), 1.0);
        form.GainEdit()->setText("2");
        // Gain 2 and offset −1.5 turn sample 10 into 2·5 − 1.5 = 8.5.
        form.OffsetEdit()->setText("-1,5");  // a comma or a point
        // The colour dialog answers with the next queued colour.
        dialogs_.colors.push_back(QColor(Qt::darkGreen));
        form.ChooseColor();
        form.accept();
    }
    EXPECT_DOUBLE_EQ(plot->Curve().Value(10), 8.5);
    EXPECT_EQ(plot->Color(), QColor(Qt::darkGreen));
    // The value axis grows to hold the new maximum, 2·499.5 − 1.5 = 997.5.
    EXPECT_GT(graph->Chart()->yAxis->range().upper, 2 * 499.5 - 1.5);

    // The options dialog opens on the chart's state and changes it at once, for
    // every curve, including one dropped on the graph later.
    TOptionsGrapheInspectForm options(graph);
    EXPECT_TRUE(options.Panel()->Stairs()->isChecked());
    EXPECT_EQ(options.Panel()->Width()->value(), 2);
    // Each change in the options panel applies at once, without accepting the dialog.
    options.Panel()->Width()->setValue(4);
    options.Panel()->Points()->setChecked(true);
    options.Panel()->Grids()->setChecked(false);
    options.Panel()->AxisY()->setChecked(false);
    EXPECT_EQ(plot->pen().width(), 4);
    EXPECT_FALSE(graph->GridsVisible());
    EXPECT_FALSE(graph->AxisVisible(Qt::Vertical));
    frame_->LoadFile("Force_S2_E1.sau", graph);
    // The curve loaded after the change takes the graph's current width and point style.
    EXPECT_EQ(graph->Plot(1)->pen().width(), 4);
    EXPECT_TRUE(graph->Plot(1)->Style().Points);
}

TEST_F(InspectFrameTest, AGraphIsSavedAsPdf) {
    ChooseTestOfRepos();
    frame_->SetTicked("Force_S1_E1.sau", true);
    // The save dialog answers with the next queued file name.
    dialogs_.saveNames.push_back(QString::fromStdString(Dir() + "graphe.pdf"));
    Graph(0)->ExportPdf();
    EXPECT_EQ(dialogs_.lastFilter, "Document PDF (*.pdf)");
    EXPECT_GT(std::filesystem::file_size(Dir() + "graphe.pdf"), 1000u);
    // rfind with a start of 0 checks only whether the file begins with "%PDF".
    EXPECT_TRUE(ReadFileBytes(Dir() + "graphe.pdf").rfind("%PDF", 0) == 0);
    // A place that cannot be written is said.
    dialogs_.saveNames.push_back(QString::fromStdString(Dir() + "absent/graphe.pdf"));
    Graph(0)->ExportPdf();
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(dialogs_.errors[0].startsWith("Impossible d'écrire le fichier"));
}

TEST_F(InspectFrameTest, ADocumentChangeStartsThePageAgain) {
    ChooseTestOfRepos();
    frame_->SetTicked("Force_S1_E1.sau", true);
    // FegChanged, even with an empty summary, unloads every graph but keeps the folder chosen and
    // lists its files again, none ticked.
    emit events_.FegChanged(QString());
    EXPECT_TRUE(frame_->Graphs().empty());
    // The folder stays chosen, its files listed again, none ticked.
    EXPECT_EQ(frame_->Folders()->currentText(), "Test_Repos");
    EXPECT_FALSE(Ticked("Force_S1_E1.sau"));
    workspace_->Close();
    // After the workspace is closed, DocumentReplaced empties both the folder list and the file
    // list.
    emit events_.DocumentReplaced();
    EXPECT_EQ(frame_->Folders()->count(), 0);
    EXPECT_EQ(frame_->Files()->count(), 0);
}

}  // namespace
}  // namespace pexaro::gui
