// The real modal windows of the main window (the open dialog of the two
// file buttons, the clear-all question, a message box), driven as the
// window system drives them: clicks stamped with their time, as a user's
// are. Many people double-click buttons, some click three or four times;
// a modal window opens under the pointer, and the rest of the burst must
// not choose a file or answer a question the examiner never aimed at. The
// open dialog lists a folder from names and kinds alone, never reading a
// file it lists.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAbstractItemView>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <functional>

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

// A press or a release at `global`, delivered to `window` as the window
// system delivers it, stamped `ms`.
void press(QWindow* window, QPoint global, int ms) {
  qt_handleMouseEvent(window, window->mapFromGlobal(global), global, Qt::LeftButton, Qt::LeftButton,
                      QEvent::MouseButtonPress, Qt::NoModifier, ms);
}
void release(QWindow* window, QPoint global, int ms) {
  qt_handleMouseEvent(window, window->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                      QEvent::MouseButtonRelease, Qt::NoModifier, ms);
}
void click(QWindow* window, QPoint global, int ms) {
  press(window, global, ms);
  release(window, global, ms + 20);
}

int doubleClickMs() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

// Each test's clicks far from those of the test before.
int freshStamp() {
  static int stamp = 100000;
  return stamp += 100000;
}

QFileDialog* shownDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

QMessageBox* shownBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) return b;
  return nullptr;
}

// The dialog's list of files, as it shows it (a list or details).
QAbstractItemView* shownFileView(QFileDialog* d) {
  for (auto* v : d->findChildren<QAbstractItemView*>())
    if (v->isVisible() && (v->objectName() == "listView" || v->objectName() == "treeView")) return v;
  return nullptr;
}

// Moves the window `top` so that the area `at` gives (in screen
// coordinates) lies under `global`, as a screen's edge can push a window
// under the pointer; waits until the window has taken its place and its
// contents theirs. False if it never does.
bool placeUnder(QWidget* top, const std::function<QRect()>& at, QPoint global) {
  QElapsedTimer waited;
  waited.start();
  QPoint asked;
  while (waited.elapsed() < 10000) {
    const QRect now = at();
    if (now.contains(global)) return true;
    // Moved to a place worked out afresh, never again by a distance
    // measured before the last move took effect.
    const QPoint wanted = top->pos() + global - now.center();
    if (wanted != asked) top->move(asked = wanted);
    QTest::qWait(20);
  }
  return false;
}

// A widget's area on the screen.
QRect onScreen(const QWidget* w, const QRect& r) { return {w->mapToGlobal(r.topLeft()), r.size()}; }

// The real modal windows; a message box or question the test does not ask
// for the real one of is scripted, so that a run that says something is
// recorded rather than left waiting for a click.
struct RealModals : testutil::ScriptedSeams {
  bool realBoxes = false;
  std::optional<std::string> OpenFile(QWidget* parent, const QString& prompt, const QString& title) override {
    return fw::Seams::OpenFile(parent, prompt, title);
  }
  void MsgBox(QWidget* parent, const QString& text) override {
    if (!realBoxes) return ScriptedSeams::MsgBox(parent, text);
    messages.push_back(text);
    fw::Seams::MsgBox(parent, text);
  }
  bool Confirm(QWidget* parent, const QString& text, const QString& explanation) override {
    if (!realBoxes) return ScriptedSeams::Confirm(parent, text, explanation);
    questions.push_back(text);
    return fw::Seams::Confirm(parent, text, explanation);
  }
};

// What the dialog showed after the clicks it was given.
struct Seen {
  bool opened = false;
  bool aligned = false;  // a file lay under the pointer
  bool stayedOpen = false;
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
    QTest::addColumn<int>("presses");          // on the button, each within the double-click time; 0: Space
    QTest::addColumn<bool>("ownDoubleClick");  // then on a file in the dialog
    QTest::addColumn<QString>("listed");       // the first address the list ends with
    // The rest of a burst of clicks on the button lands in the dialog: it
    // selects nothing, opens nothing and leaves the focus in the name
    // field, where the exhibit's path is typed.
    for (const auto& [button, name] : {std::pair{"FichierPB1", "Fichier .cfg"}, {"ImagePB1", "Image binaire (dd)"}}) {
      QTest::addRow("double-click on %s", name) << button << 2 << false << "piece";
      QTest::addRow("three clicks on %s", name) << button << 3 << false << "piece";
      QTest::addRow("four clicks on %s", name) << button << 4 << false << "piece";
    }
    // Clicks the examiner gives the dialog itself work as ever: a
    // double-click on a file opens it, after a single click on the button,
    // after a burst, and in a dialog opened from the keyboard even right
    // after a click elsewhere.
    QTest::newRow("one click, then a double-click in the dialog") << "FichierPB1" << 1 << true << "leurre";
    QTest::newRow("double-click, then a double-click in the dialog") << "ImagePB1" << 2 << true << "leurre";
    QTest::newRow("four clicks, then a double-click in the dialog") << "FichierPB1" << 4 << true << "leurre";
    QTest::newRow("Space, then a double-click in the dialog") << "FichierPB1" << 0 << true << "leurre";
    QTest::newRow("Space on Image binaire (dd), then a double-click") << "ImagePB1" << 0 << true << "leurre";
  }

  void clicksOnAFileButton() {
    QFETCH(QString, button);
    QFETCH(int, presses);
    QFETCH(bool, ownDoubleClick);
    QFETCH(QString, listed);
    Window2* w = gui.freshWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    fw::PushButton* b = w->Control<fw::PushButton>(button);
    const QPoint global = b->mapToGlobal(b->rect().center());
    const int t0 = freshStamp();
    const int interval = doubleClickMs();
    const int gap = interval / 5;  // between the clicks of a burst
    // The examiner's own double-click: well after the burst, or, in a
    // dialog opened from the keyboard, right after a click elsewhere.
    const int own = presses > 0 ? t0 + (presses - 1) * gap + 2 * interval : t0 + gap;

    RealModals seams;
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
      // Held as it moves: the list sorts its rows once they are all in.
      const QPersistentModelIndex file(view->model()->index(0, 0, view->rootIndex()));
      const auto fileArea = [&] { return onScreen(view->viewport(), view->visualRect(file)); };
      seen.aligned = placeUnder(d, fileArea, global) && view->indexAt(view->viewport()->mapFromGlobal(global)) == file;
      if (!seen.aligned) return d->reject();
      for (int k = 1; k < presses; ++k) click(d->windowHandle(), global, t0 + k * gap);
      QCoreApplication::processEvents();
      seen.stayedOpen = shownDialog() == d;
      if (!seen.stayedOpen) return;
      auto* name = d->findChild<QLineEdit*>("fileNameEdit");
      for (const QModelIndex& i : view->selectionModel()->selectedRows()) seen.selected << i.data().toString();
      seen.nameField = name->text();
      seen.focusInNameField = QApplication::focusWidget() == name;
      if (ownDoubleClick) {
        click(d->windowHandle(), global, own);
        click(d->windowHandle(), global, own + gap);
      } else if (QWidget* focus = QApplication::focusWidget()) {
        QTest::keyClicks(focus, exhibit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      }
      QCoreApplication::processEvents();
      answered = !shownDialog();
      if (!answered) d->reject();
    });
    poll.start();
    if (presses > 0) {
      click(w->windowHandle(), global, t0);
    } else {
      // A click on a label of the details panel, which does nothing, then
      // Space on the button.
      QWidget* label = w->ControlByName("PrecisionST");
      QVERIFY(label);
      click(w->windowHandle(), label->mapToGlobal(label->rect().center()), t0);
      b->setFocus();
      QTest::keyClick(w->windowHandle(), Qt::Key_Space);
    }
    QTRY_VERIFY_WITH_TIMEOUT(ThreadDD::Running() == nullptr, kWaitMs);

    QVERIFY(seen.opened);
    QVERIFY(seen.aligned);
    QVERIFY2(seen.stayedOpen, "the burst chose a file");
    QVERIFY(answered);
    QCOMPARE(seams.messages, std::vector<QString>{});
    QCOMPARE(seen.selected, QStringList());
    QCOMPARE(seen.nameField, QString());
    QVERIFY(seen.focusInNameField);
    fw::Listbox* all = w->List("Listbox1");
    QCOMPARE(all->LastIndex(), 0);
    QCOMPARE(QString::fromStdString(all->Cell(0, records::kAddr1)), listed);
  }

  // A box opened by a click shows under the pointer (a screen's edge may
  // push it there): the rest of the burst does not press the button under
  // it; the examiner's own click, later, does.
  void burstOnABox_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("answer");  // the box's button under the pointer
    QTest::newRow("double-click on the clear-all icon") << "CleanPB" << 2 << "Oui";
    QTest::newRow("four clicks on the clear-all icon") << "CleanPB" << 4 << "Oui";
    // "OK" with nothing to copy says so in a message box.
    QTest::newRow("double-click on OK") << "PushButton1" << 2 << "OK";
    QTest::newRow("three clicks on OK") << "PushButton1" << 3 << "OK";
  }

  void burstOnABox() {
    QFETCH(QString, control);
    QFETCH(int, presses);
    QFETCH(QString, answer);
    Window2* w = gui.freshWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    RealModals seams;
    const QString hex = QString::fromStdString(
        recordgen::toHexUpper(recordgen::encodeRecord({3, 5, 229448, 4885837, 229448, 4885812, "Tour", "Paris", ""})));
    w->Control<fw::TextArea>("TextSource")->SetText(hex);
    if (control == "CleanPB") w->ChampTextePB_Action();
    QCOMPARE(w->List("Listbox1")->LastIndex(), control == "CleanPB" ? 0 : -1);
    seams.realBoxes = true;

    QWidget* c = w->ControlByName(control);
    QVERIFY(c);
    const QPoint global = c->mapToGlobal(c->rect().center());
    const int t0 = freshStamp();
    const int gap = doubleClickMs() / 5;
    const bool opensOnPress = control == "CleanPB";
    bool aligned = false, stayedOpen = false, closed = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, [&] {
      QMessageBox* box = shownBox();
      if (!box) return;
      poll.stop();
      QPushButton* button = nullptr;
      for (QPushButton* p : box->findChildren<QPushButton*>())
        if (p->text().remove('&') == answer) button = p;
      const auto buttonArea = [&] { return onScreen(button, button->rect()); };
      aligned = button && placeUnder(box, buttonArea, global);
      if (!aligned) return box->reject();
      // The release of the click that opened the box goes where its press
      // went; the rest of the burst lands on the box.
      if (opensOnPress) release(w->windowHandle(), global, t0 + 20);
      for (int k = 1; k < presses; ++k) click(box->windowHandle(), global, t0 + k * gap);
      QCoreApplication::processEvents();
      stayedOpen = shownBox() == box;
      if (!stayedOpen) return;
      click(box->windowHandle(), global, t0 + (presses - 1) * gap + 3 * doubleClickMs());
      QCoreApplication::processEvents();
      closed = shownBox() == nullptr;
      if (!closed) box->reject();
    });
    poll.start();
    if (opensOnPress) press(w->windowHandle(), global, t0);
    else click(w->windowHandle(), global, t0);
    QTRY_VERIFY_WITH_TIMEOUT(!shownBox(), kWaitMs);

    QVERIFY(aligned);
    QVERIFY2(stayedOpen, "the burst pressed a button of the box");
    QVERIFY2(closed, "the examiner's own click did nothing");
    if (opensOnPress) {
      QCOMPARE(seams.questions.size(), size_t(1));
      // The examiner's own "Oui": everything emptied.
      QCOMPARE(w->Control<fw::TextArea>("TextSource")->Text(), QString());
      QCOMPARE(w->List("Listbox1")->LastIndex(), -1);
    } else {
      QCOMPARE(seams.messages, std::vector<QString>{"Il n'y a rien à mettre dans le presse papier"});
    }
  }

  // Qt's own dialog tells a file's type from its first bytes; this one
  // lists every entry from its name and its kind, and opens none of them.
  void listsWithoutReading() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto write = [&](const char* name, const std::string& bytes) {
      std::ofstream(QFile::encodeName(folder.filePath(name)).toStdString(), std::ios::binary) << bytes;
    };
    write("rapport", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n");
    write("notes.pdf", "rien d'un PDF\n");
    write("carte.img", std::string(4096, '\0'));
    QVERIFY(::mkfifo(QFile::encodeName(folder.filePath("tube")).constData(), 0600) == 0);
    const QStringList names = {"rapport", "notes.pdf", "carte.img", "tube"};

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(folder.path()).constData(), IN_OPEN | IN_ACCESS) >= 0);

    Window2* w = gui.freshWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QMap<QString, QString> types;
    bool listed = false;
    QTimer poll;
    poll.setInterval(20);
    QElapsedTimer waited;
    waited.start();
    connect(&poll, &QTimer::timeout, [&] {
      QFileDialog* d = shownDialog();
      if (!d) return;
      if (waited.elapsed() > kWaitMs / 2) {
        poll.stop();
        return d->reject();
      }
      if (d->directory().absolutePath() != QDir(folder.path()).absolutePath()) {
        d->setViewMode(QFileDialog::Detail);
        d->setDirectory(folder.path());
        return;
      }
      auto* model = d->findChild<QFileSystemModel*>();
      if (!model) return;
      // The type of each entry, once the model has it.
      for (const QString& n : names) {
        const QModelIndex i = model->index(folder.filePath(n));
        const QString t = i.isValid() ? model->type(i) : QString();
        if (t.isEmpty()) return;
        types[n] = t;
      }
      listed = true;
      poll.stop();
      d->reject();
    });
    poll.start();
    fw::Seams real;
    QCOMPARE(real.OpenFile(w, "Choisissez", "Ouvrir"), std::nullopt);

    QVERIFY(listed);
    QMimeDatabase mimes;
    const QString pdf = mimes.mimeTypeForName("application/pdf").comment();
    QVERIFY(!pdf.isEmpty());
    QVERIFY2(types["rapport"] != pdf, qPrintable(types["rapport"]));
    QCOMPARE(types["notes.pdf"], pdf);  // what its name says
    QVERIFY(!types["tube"].isEmpty());

    // Nothing in the folder was opened or read to list it.
    QStringList opened;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
      for (char* p = buffer; p < buffer + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if (e->len > 0) opened << QString::fromLocal8Bit(e->name);
        p += sizeof(inotify_event) + e->len;
      }
    ::close(watch);
    QCOMPARE(opened, QStringList());
  }
};

QTEST_MAIN(OpenDialogTest)
#include "open_dialog_test.moc"
