#pragma once
// Small fonts installed as application fonts for the life of the object, so that font tests
// depend on no font the machine has (tests/data/graphics/make_test_fonts.py makes them). Every
// printable ASCII character of them draws a filled box.
// - "Ombrix Twin" from two foundries, as fontconfig lists a family that two packages install (the
//   URW fonts Ghostscript brings): Qt names it "Ombrix Twin [TWNA]" and "Ombrix Twin [TWNB]".
// - "Ombrix Slant", a family with an italic face only (as the script face Z003).
// - "Ombrix Gap", a family whose lines keep half an em of leading between them.

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <vector>

class TestFonts {
public:
    TestFonts() {
        for (const char* file :
             {"/graphics/twin_a.ttf", "/graphics/twin_b.ttf", "/graphics/slant.ttf", "/graphics/gap.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QStringLiteral(OMBRIX_TEST_DATA) +
                                                             QString::fromLatin1(file));
            if (id >= 0) {
                ids_.push_back(id);
            }
        }
    }
    ~TestFonts() {
        for (int id : ids_) {
            QFontDatabase::removeApplicationFont(id);
        }
    }
    TestFonts(const TestFonts&) = delete;
    TestFonts& operator=(const TestFonts&) = delete;

    static QString Twin() { return QStringLiteral("Ombrix Twin"); }
    static QString Slant() { return QStringLiteral("Ombrix Slant"); }
    static QString Gap() { return QStringLiteral("Ombrix Gap"); }

    // Qt's names of `family`: one per foundry.
    static QStringList QtNames(const QString& family) {
        QStringList names;
        for (const QString& name : QFontDatabase::families()) {
            if (name == family || name.startsWith(family + QStringLiteral(" ["))) {
                names.append(name);
            }
        }
        return names;
    }

private:
    std::vector<int> ids_;
};
