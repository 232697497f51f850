// The real open dialog of the two file buttons, driven as the window system
// drives it: clicks stamped with their time, so that Qt tells a double-click
// as it does for a user. Many people double-click buttons; the dialog opens
// under the pointer, and the click that completes the double-click must not
// choose a file the examiner never picked.
#include <QAbstractItemView>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "framework/gui/Controls.h"
#include "recordgen.h"
#include "records/Record.h"
#include "ui/ThreadDD.h"
#include "ui/Window2.h"
#include "util/ScriptedSeams.h"

#include "gui_fixture.h"

namespace {

constexpr int kWaitMs = 60000;

// A file holding one record whose first address names it.
void writeRecordFile(const QString& path, const std::string& name, int32_t lon) {
  std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
  out << std::string(64, '\0') << recordgen::encodeRecord({3, 5, lon, 4885837, lon, 4885812, name, "75007 Paris", ""})
      << std::string(64, '\0');
}

// A press and its release at `global`, delivered to `window` as the window
// system delivers them, the press stamped `ms`.
void click(QWindow* window, QPoint global, int ms) {
  const QPointF local = window->mapFromGlobal(global);
  qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier,
                      ms);
  qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier,
                      ms + 20);
}

QFileDialog* shownDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// The dialog's list of files, as it shows it (a list or details).
QAbstractItemView* shownFileView(QFileDialog* d) {
  for (auto* v : d->findChildren<QAbstractItemView*>())
    if (v->isVisible() && (v->objectName() == "listView" || v->objectName() == "treeView")) return v;
  return nullptr;
}

// The real open dialog; any message box scripted, so that a run that says
// something is recorded rather than left waiting for a click.
struct RealOpenDialog : testutil::ScriptedSeams {
  std::optional<std::string> OpenFile(QWidget* parent, const QString& prompt, const QString& title) override {
    return fw::Seams::OpenFile(parent, prompt, title);
  }
};

// What the dialog showed after the clicks it was given.
struct Seen {
  bool opened = false;
  bool aligned = false;  // a file lay under the pointer
  QStringList selected;  // the files selected in its list
  QString nameField;     // the text of its file-name field
  bool focusInNameField = false;
};

}  // namespace

class OpenDialogTest : public QObject {
  Q_OBJECT
  testing_gui::GuiFixture<> gui;
  QTemporaryDir dir;
  QString exhibit;
  const QString startedIn = QDir::currentPath();

 private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    // The folder the program starts in, full of other images; the exhibit
    // lies elsewhere and is typed by its full path.
    QVERIFY(QDir(dir.path()).mkdir("autres"));
    for (int k = 0; k < 8; ++k)
      writeRecordFile(dir.filePath("autres/carte" + QString::number(k) + ".img"), "leurre", 100000 + k);
    QVERIFY(QDir(dir.path()).mkdir("scelle"));
    exhibit = dir.filePath("scelle/piece.img");
    writeRecordFile(exhibit, "piece", 229448);
    QVERIFY(QDir::setCurrent(dir.filePath("autres")));
  }
  void cleanupTestCase() { QDir::setCurrent(startedIn); }

  void clicksOnAFileButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("doubleClick");     // on the button
    QTest::addColumn<bool>("ownDoubleClick");  // then on a file in the dialog
    QTest::addColumn<QString>("listed");       // the first address the list ends with
    // The second click of a double-click on the button lands in the
    // dialog: it selects nothing and leaves the focus in the name field,
    // where the exhibit's path is typed.
    QTest::newRow("double-click on Fichier .cfg") << "FichierPB1" << true << false << "piece";
    QTest::newRow("double-click on Image binaire (dd)") << "ImagePB1" << true << false << "piece";
    // Clicks the examiner gives the dialog itself work as ever: a
    // double-click on a file opens it, also after a dropped click.
    QTest::newRow("one click, then a double-click in the dialog") << "FichierPB1" << false << true << "leurre";
    QTest::newRow("double-click, then a double-click in the dialog") << "ImagePB1" << true << true << "leurre";
  }

  void clicksOnAFileButton() {
    QFETCH(QString, button);
    QFETCH(bool, doubleClick);
    QFETCH(bool, ownDoubleClick);
    QFETCH(QString, listed);
    Window2* w = gui.freshWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    fw::PushButton* b = w->Control<fw::PushButton>(button);
    const QPoint global = b->mapToGlobal(b->rect().center());
    static int stamp = 100000;  // each row's clicks far from the row before's
    stamp += 100000;
    const int t0 = stamp;
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();

    RealOpenDialog seams;
    Seen seen;
    bool answered = false;
    QTimer poll;
    poll.setInterval(20);
    QElapsedTimer waited;
    waited.start();
    connect(&poll, &QTimer::timeout, [&] {
      QFileDialog* d = shownDialog();
      if (d && waited.elapsed() > kWaitMs / 2) {  // never listed: fail, not hang
        poll.stop();
        return d->reject();
      }
      QAbstractItemView* view = d ? shownFileView(d) : nullptr;
      if (!view || view->model()->rowCount(view->rootIndex()) < 8) return;  // still listing the folder
      poll.stop();
      seen.opened = true;
      // The dialog under the pointer, a file under the clicks.
      const QModelIndex file = view->model()->index(0, 0, view->rootIndex());
      const QPoint at = view->viewport()->mapToGlobal(view->visualRect(file).center());
      d->move(d->pos() + global - at);
      QCoreApplication::processEvents();
      seen.aligned = view->indexAt(view->viewport()->mapFromGlobal(global)) == file;
      if (!seen.aligned) return d->reject();
      if (doubleClick) {
        // Within the double-click time of the button's click.
        click(d->windowHandle(), global, t0 + interval / 4);
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        for (const QModelIndex& i : view->selectionModel()->selectedRows()) seen.selected << i.data().toString();
        seen.nameField = name->text();
        seen.focusInNameField = QApplication::focusWidget() == name;
      }
      if (ownDoubleClick) {
        // Well after the button's click: the examiner's own.
        click(d->windowHandle(), global, t0 + 3 * interval);
        click(d->windowHandle(), global, t0 + 3 * interval + interval / 4);
      } else if (QWidget* focus = QApplication::focusWidget()) {
        QTest::keyClicks(focus, exhibit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      }
      QCoreApplication::processEvents();
      answered = !shownDialog();
      if (!answered) d->reject();
    });
    poll.start();
    click(w->windowHandle(), global, t0);
    QTRY_VERIFY_WITH_TIMEOUT(ThreadDD::Running() == nullptr, kWaitMs);

    QVERIFY(seen.opened);
    QVERIFY(seen.aligned);
    QVERIFY(answered);
    QCOMPARE(seams.messages, std::vector<QString>{});
    if (doubleClick) {
      QCOMPARE(seen.selected, QStringList());
      QCOMPARE(seen.nameField, QString());
      QVERIFY(seen.focusInNameField);
    }
    fw::Listbox* all = w->List("Listbox1");
    QCOMPARE(all->LastIndex(), 0);
    QCOMPARE(QString::fromStdString(all->Cell(0, records::kAddr1)), listed);
  }
};

QTEST_MAIN(OpenDialogTest)
#include "open_dialog_test.moc"
