// The real open dialog of the two file buttons, driven as the window system
// drives it: clicks stamped with their time, so that Qt tells a double-click
// as it does for a user. Many people double-click buttons; the dialog opens
// under the pointer, and the click that completes the double-click must not
// choose a file the examiner never picked.
#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "framework/gui/Controls.h"
#include "recordgen.h"
#include "records/Record.h"
#include "ui/ThreadDD.h"
#include "ui/Window2.h"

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

  void clicksOnAFileButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("secondClickMs");  // after the button's press
    QTest::addColumn<bool>("typeThePath");
    QTest::addColumn<QString>("listed");  // the first address the list ends with
    // The second click of a double-click on the button lands in the
    // dialog: it selects nothing and leaves the focus in the name field,
    // where the exhibit's path is typed.
    QTest::newRow("double-click on Fichier .cfg") << "FichierPB1" << 100 << true << "piece";
    QTest::newRow("double-click on Image binaire (dd)") << "ImagePB1" << 100 << true << "piece";
    // Clicks the examiner gives the dialog itself work as ever: a
    // double-click on a file opens it.
    QTest::newRow("one click, then a double-click in the dialog") << "FichierPB1" << 1000 << false << "leurre";
  }

  void clicksOnAFileButton() {
    QFETCH(QString, button);
    QFETCH(int, secondClickMs);
    QFETCH(bool, typeThePath);
    QFETCH(QString, listed);
    Window2* w = gui.freshWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    fw::PushButton* b = w->Control<fw::PushButton>(button);
    const QPoint global = b->mapToGlobal(b->rect().center());
    static int stamp = 100000;  // each row's clicks far from the row before's
    stamp += 100000;
    const int t0 = stamp;

    Seen seen;
    bool answered = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, [&] {
      QFileDialog* d = shownDialog();
      QAbstractItemView* view = d ? shownFileView(d) : nullptr;
      if (!view || view->model()->rowCount(view->rootIndex()) < 8) return;  // still listing the folder
      poll.stop();
      seen.opened = true;
      // The dialog under the pointer, a file under the second click.
      const QModelIndex file = view->model()->index(0, 0, view->rootIndex());
      const QPoint at = view->viewport()->mapToGlobal(view->visualRect(file).center());
      d->move(d->pos() + global - at);
      QCoreApplication::processEvents();
      seen.aligned = view->indexAt(view->viewport()->mapFromGlobal(global)) == file;
      if (!seen.aligned) return d->reject();
      click(d->windowHandle(), global, t0 + secondClickMs);
      if (!typeThePath) click(d->windowHandle(), global, t0 + secondClickMs + 100);
      if (!shownDialog()) return;  // the double-click opened the file
      auto* name = d->findChild<QLineEdit*>("fileNameEdit");
      for (const QModelIndex& i : view->selectionModel()->selectedRows()) seen.selected << i.data().toString();
      seen.nameField = name->text();
      seen.focusInNameField = QApplication::focusWidget() == name;
      if (typeThePath) {
        QTest::keyClicks(QApplication::focusWidget(), exhibit);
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
    if (typeThePath) {
      QCOMPARE(seen.selected, QStringList());
      QCOMPARE(seen.nameField, QString());
      QVERIFY(seen.focusInNameField);
      QVERIFY(answered);
    }
    fw::Listbox* all = w->List("Listbox1");
    QCOMPARE(all->LastIndex(), 0);
    QCOMPARE(QString::fromStdString(all->Cell(0, records::kAddr1)), listed);
  }
};

QTEST_MAIN(OpenDialogTest)
#include "open_dialog_test.moc"
