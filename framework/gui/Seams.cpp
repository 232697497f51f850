#include "Seams.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStyleHints>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace fw {

namespace {
Seams realSeams;
Seams* current = &realSeams;
}  // namespace

void KeepNoSettings() {
  // The open dialog saves its history and last folder through
  // QSettings(UserScope, "QtProject") when it is destroyed, and Qt has no
  // switch to stop it. /dev/null is not a folder and no folder can be made
  // under it: the settings file, its folders and its lock file all fail
  // before anything is written, and QSettings only reports an access error.
  // (On Linux the native format is the INI one; both are set.)
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

Seams& Seams::Get() { return *current; }
void Seams::Install(Seams* s) { current = s ? s : &realSeams; }

namespace {
// A modal dialog on the heap, watched: its parent may be destroyed while
// its event loop runs, taking the dialog with it.
template <class D>
class Modal {
 public:
  explicit Modal(QWidget* parent) : d_(new D(parent)) {}
  ~Modal() { delete d_.data(); }
  Modal(const Modal&) = delete;
  Modal& operator=(const Modal&) = delete;
  D* operator->() const { return d_.data(); }
  explicit operator bool() const { return !d_.isNull(); }

 private:
  QPointer<D> d_;
};
}  // namespace

namespace {
// Many people double-click buttons, and some click three or four times in a
// row. A modal window opens under the pointer, where the rest of the burst
// lands: in the open dialog it would select the file under it, move the
// focus from the name field (where the examiner types the exhibit's path)
// to the list, whose type-ahead would take the path, or open the file
// itself; in the clear-all question it could answer "Oui". So in a modal
// window, a press that comes within the double-click time of the press
// before it (wherever that one went, the click that opened the window
// included) does nothing, nor do its double-click, its release and what the
// pointer does while it is held, however long the burst. The first press
// that comes later is the examiner's own, and so is every press in a window
// opened from the keyboard. Presses are timed by the stamps the window
// system gives them, not by Qt's pairing of them into double-clicks, which
// need not reach across windows.
class BurstGuard : public QObject {
 public:
  using QObject::QObject;

  static BurstGuard* Get() { return guard.data(); }
  static void Install() {
    if (!guard) guard = new BurstGuard(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(guard);
  }

  // A modal window, watched while the watch lives.
  class Watch {
   public:
    explicit Watch(QWidget* modal) : guard_(Get()) {
      if (!guard_) return;
      id_ = ++guard_->lastId_;
      guard_->watched_.push_back({modal, id_, guard_->keyLast_});
    }
    ~Watch() {
      if (!guard_) return;
      auto& w = guard_->watched_;
      w.erase(std::remove_if(w.begin(), w.end(), [&](const Watched& x) { return x.id == id_; }), w.end());
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

   private:
    QPointer<BurstGuard> guard_;
    unsigned id_ = 0;
  };

  // The events the window system hands a window, before the window hands
  // them on to a widget.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!o->isWindowType()) return false;
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: keyLast_ = true; return false;
      case QEvent::MouseButtonPress: {
        const quint64 t = static_cast<QInputEvent*>(e)->timestamp();
        const auto interval = static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        const bool inBurst = pressed_ && t >= lastPress_ && t - lastPress_ < interval;
        pressed_ = true;
        lastPress_ = t;
        keyLast_ = false;
        Watched* w = watchedWindow(o);
        if (!w || w->aimed) return false;
        // The first press after the burst: from here on, the examiner's.
        if (!inBurst) w->aimed = true;
        return inBurst;
      }
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        const Watched* w = watchedWindow(o);
        return w && !w->aimed;
      }
      case QEvent::MouseMove: {
        const Watched* w = watchedWindow(o);
        return w && !w->aimed && static_cast<QMouseEvent*>(e)->buttons() != Qt::NoButton;
      }
      default: return false;
    }
  }

 private:
  struct Watched {
    QPointer<QWidget> modal;
    unsigned id;
    bool aimed;  // its presses act
  };
  Watched* watchedWindow(QObject* window) {
    for (Watched& w : watched_)
      if (w.modal && w.modal->windowHandle() == window) return &w;
    return nullptr;
  }

  static inline QPointer<BurstGuard> guard;
  std::vector<Watched> watched_;
  unsigned lastId_ = 0;
  quint64 lastPress_ = 0;
  bool pressed_ = false;
  bool keyLast_ = false;  // the last key or press the windows had was a key
};

// Every window of the program is watched from the application's start, so
// that the press that opens a modal window is known when it opens.
void InstallBurstGuard() { BurstGuard::Install(); }
Q_COREAPP_STARTUP_FUNCTION(InstallBurstGuard)

// What the open dialog shows of a file comes from its name and its kind
// alone. Qt's own provider reads a file's first bytes to tell its type, on
// the window's thread, and a read of some files never returns (/proc/kmsg
// for one: it would also take the kernel's messages from the system's
// logger). A listed file is never opened; only the chosen one is.
class NameOnlyIcons : public QFileIconProvider {
 public:
  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return QFileIconProvider::icon(Drive);
    if (info.isDir()) return QFileIconProvider::icon(Folder);
    if (info.isFile()) {
      const QIcon byName = QIcon::fromTheme(ByName(info).iconName());
      if (!byName.isNull()) return byName;
    }
    return QFileIconProvider::icon(File);
  }
  QString type(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::type(info);  // reads nothing but its kind
    const QMimeType m = ByName(info);
    return m.comment().isEmpty() ? m.name() : m.comment();
  }

 private:
  QMimeType ByName(const QFileInfo& info) const {
    return mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  }
  QMimeDatabase mimes_;
};
}  // namespace

std::optional<std::string> Seams::OpenFile(QWidget* parent, const QString& prompt, const QString& title) {
  KeepNoSettings();
  NameOnlyIcons icons;  // outlives the dialog
  Modal<QFileDialog> dlg(parent);
  dlg->setIconProvider(&icons);
  dlg->setWindowTitle(title);
  dlg->setFileMode(QFileDialog::ExistingFile);
  dlg->setOption(QFileDialog::DontUseNativeDialog);
  // Device nodes such as /dev/sdb must be choosable as images.
  dlg->setFilter(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
  if (auto* grid = qobject_cast<QGridLayout*>(dlg->layout())) {
    auto* label = new QLabel(prompt, dlg.operator->());
    grid->addWidget(label, grid->rowCount(), 0, 1, -1);
  }
  BurstGuard::Watch watch(dlg.operator->());
  const bool chosen = dlg->exec() == QDialog::Accepted && dlg && !dlg->selectedFiles().isEmpty();
  if (!chosen) return std::nullopt;
  // Back to the bytes the system gave: the stream opens the path as bytes.
  return QFile::encodeName(dlg->selectedFiles().first()).toStdString();
}

void Seams::MsgBox(QWidget* parent, const QString& text) {
  Modal<QMessageBox> box(parent);
  // Texts carry names from the evidence: shown as they are, never as markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  box->setStandardButtons(QMessageBox::Ok);
  BurstGuard::Watch watch(box.operator->());
  box->exec();
}

bool Seams::Confirm(QWidget* parent, const QString& text, const QString& explanation) {
  Modal<QMessageBox> box(parent);
  box->setIcon(QMessageBox::Warning);
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  box->setInformativeText(explanation);
  QPushButton* yes = box->addButton("Oui", QMessageBox::YesRole);
  QPushButton* no = box->addButton("Non", QMessageBox::NoRole);
  box->setDefaultButton(no);
  box->setEscapeButton(no);
  BurstGuard::Watch watch(box.operator->());
  box->exec();
  return box && box->clickedButton() == yes;
}

void Seams::SetClipboard(const QString& text) { QApplication::clipboard()->setText(text); }

void Seams::ShowURL(const QString& url) { QDesktopServices::openUrl(QUrl(url)); }

}  // namespace fw
