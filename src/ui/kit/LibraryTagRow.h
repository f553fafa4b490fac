#pragma once

// The wrapping row of people and scene-tag chips of a still or clip. People
// come first in the accent colour, tags after them in the secondary colour;
// every chip keeps its full width on one line. With neither it is hidden and
// takes no space.

#include <string>
#include <vector>

#include <QWidget>

namespace quillmark {

class LibraryTagRow : public QWidget {
    Q_OBJECT

  public:
    LibraryTagRow(const std::vector<std::string>& people, const std::vector<std::string>& tags,
                  QWidget* parent = nullptr);

    // One chip of the row.
    static QWidget* chip(const QString& text, bool isPerson, QWidget* parent = nullptr);

    // The chips in their order.
    QList<QWidget*> chips() const;
};

} // namespace quillmark
