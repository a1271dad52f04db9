#pragma once
// A throw-away installation for the removal tests: a home folder with its applications folder
// and desktop, an installation folder holding a stand-in program file, and a sibling folder
// beside it that no case may touch.

#include "removal/removal_procedure.h"

#include <QString>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <string_view>

class RemovalSandbox {
public:
    RemovalSandbox();

    QString root() const { return dir_.path(); }
    QString install() const { return root() + "/opt/inst"; }
    QString sibling() const { return root() + "/opt/sibling"; }
    QString home() const { return root() + "/home"; }
    QString applications() const { return home() + "/.local/share/applications"; }
    QString desktop() const { return home() + "/Desktop"; }
    QString program() const { return install() + "/unpave"; }
    RemovalEnvironment environment() const;

    // Creates a file (and its folders) with the bytes given.
    static void WriteFile(const QString& path, std::string_view bytes = "x");
    static void MakeFolder(const QString& path);
    static void MakeLink(const QString& target, const QString& link);
    static bool Exists(const QString& path); // without following a link

    // Writes unpave.ini in the installation folder (GBK bytes).
    void WriteConfig(std::string_view bytes) const;

    // Every entry under `folder`: its kind, mode, bytes or link target.
    static std::map<std::string, std::string> Snapshot(const QString& folder);

    // The sibling folder, its link targets included, is as it was made.
    bool SiblingUntouched() const { return Snapshot(sibling()) == siblingBefore_; }

private:
    QTemporaryDir dir_;
    std::map<std::string, std::string> siblingBefore_;
};
