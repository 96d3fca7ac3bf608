#include "core/base/error.h"

#include <cerrno>
#include <cstring>

namespace pexaro {

namespace {

struct TErrorText {
    int Code;
    const char* Text;
};

// What a user can act on: a full disk, a read-only directory, a file in the way.
// The C library's own texts follow the process's locale, which is rarely French
// and never set in the command-line program.
const TErrorText kErrorTexts[] = {
    {ENOSPC, "plus de place sur le disque"},
    {EDQUOT, "quota de disque dépassé"},
    {EIO, "erreur d'entrée-sortie du disque"},
    {EROFS, "système de fichiers en lecture seule"},
    {EACCES, "permission refusée"},
    {EPERM, "opération non permise"},
    {ENOENT, "fichier ou répertoire introuvable"},
    {ENOTDIR, "un élément du chemin n'est pas un répertoire"},
    {EISDIR, "c'est un répertoire"},
    {EEXIST, "le fichier existe déjà"},
    {EXDEV, "déplacement impossible d'un système de fichiers à un autre"},
    {ENAMETOOLONG, "nom de fichier trop long"},
    {EMFILE, "trop de fichiers ouverts"},
    {ENFILE, "trop de fichiers ouverts dans le système"},
    {ENOMEM, "mémoire insuffisante"},
    {EBUSY, "ressource occupée"},
    {ETXTBSY, "fichier exécutable en cours d'utilisation"},
    {ENOEXEC, "format d'exécutable inconnu"},
    {ELOOP, "trop de liens symboliques"},
    {EFBIG, "fichier trop grand"},
};

}  // namespace

std::string SystemErrorText(int code) {
    for (const TErrorText& e : kErrorTexts)
        if (e.Code == code) return e.Text;
    return "erreur système " + std::to_string(code) + " (" + std::strerror(code) + ")";
}

}  // namespace pexaro
