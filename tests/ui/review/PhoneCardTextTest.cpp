// A vertical's card shows the project's words as they were typed, never as
// markup.

#include <gtest/gtest.h>

#include <QLabel>

#include "ui/review/PhoneCard.h"
#include "ui/review/SocialViewFixture.h"

namespace quillmark {
namespace {

TEST(PhoneCardText, LyricsThatLookLikeMarkupAreShownAsTyped) {
    PhoneCard::Inputs inputs;
    inputs.preview.version = test::socialVersion(0);
    inputs.preview.transcript = {test::line(0, 3, "<b>we</b> run <img src=x>")};
    PhoneCard card(inputs, test::colourPosterLoader());
    card.show();
    EXPECT_EQ(card.lyricText(), "<b>we</b> run <img src=x>");
    const QList<QLabel*> labels = card.findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    for (const QLabel* label : labels)
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
}

} // namespace
} // namespace quillmark
