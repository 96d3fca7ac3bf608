// A shared library that stands for a function plug-in, so that the loader is
// exercised on a real file. Its counter shows whether the library was really
// unloaded: a fresh load starts again from zero.

namespace {
int g_calls = 0;
}

extern "C" int PexaroTestAnswer() { return 42; }

extern "C" int PexaroTestCount() { return ++g_calls; }
