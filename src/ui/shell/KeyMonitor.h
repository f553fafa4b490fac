#pragma once

// The one application event filter for key presses. Monitors see each key
// press once, first to last, until one of them handles it; a key typed into
// a focused text field goes to the field alone.

#include <functional>
#include <map>

#include <QObject>

class QKeyEvent;
class QWidget;

namespace quillmark {

class KeyMonitors : public QObject {
    Q_OBJECT

  public:
    // True when the monitor handled the key (it then goes no further).
    using Monitor = std::function<bool(const QKeyEvent& key)>;

    // Installs itself on the running application.
    explicit KeyMonitors(QObject* parent = nullptr);
    ~KeyMonitors() override;

    // Returns the monitor's token for remove().
    int add(Monitor monitor);
    void remove(int token);

    // Whether `widget` takes typed text (line and text editors, spin boxes,
    // editable combo boxes).
    static bool isTextField(const QWidget* widget);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::map<int, Monitor> monitors_;
    int nextToken_ = 1;
};

} // namespace quillmark
