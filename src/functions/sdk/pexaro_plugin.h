/* The interface between the workstation and a function plug-in.
 *
 * A function of the library is a shared library (Name.so in the Action or
 * Traitement directory) exporting LancerIHM. The workstation writes the exchange
 * file, calls LancerIHM, and reads the file back when it returns. The plug-in shows
 * its dialog modally over the host's window and rewrites the exchange file when the
 * user confirms; on cancel or on any error it leaves the file as it found it.
 */
#ifndef PEXARO_PLUGIN_H
#define PEXARO_PLUGIN_H

#ifdef __cplusplus
extern "C" {
#endif

#define PEXARO_HOST_VERSION 1
#define PEXARO_PLUGIN_ENTRY "LancerIHM"

/* What LancerIHM returns. */
#define PEXARO_PLUGIN_CONFIRMED 1 /* the exchange file holds the edited function */
#define PEXARO_PLUGIN_CANCELLED 0 /* the exchange file is unchanged */
#define PEXARO_PLUGIN_FAILED (-1) /* the plug-in reported a problem; file unchanged */

typedef struct PexaroHost {
    int version;              /* PEXARO_HOST_VERSION */
    const char* exchangeFile; /* UTF-8 path of the exchange file "Echange.xml" */
    void* parentWindow;       /* the host's main window (a QWidget*), or null */
} PexaroHost;

typedef int (*PexaroLancerIHM)(const PexaroHost* host);

#ifdef __cplusplus
}
#endif

#endif
