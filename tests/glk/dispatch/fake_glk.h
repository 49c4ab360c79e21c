// A recording stand-in for the Glk library: every Glk function logs its
// arguments in signature order, writes numbered values through its output
// pointers (logged too) and returns a numbered result or a chosen object.
// The functions are one template instantiated for each entry of the list of
// Glk functions and installed as a table; none has a glk_ name.  Objects
// are small labelled records in newest-first lists, registered with the
// dispatch layer as the library registers its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glk/dispatch/dispatch.h"

struct FakeObject {
    dispatch_rock disprock;
    std::string label;
    glui32 rock;
    FakeObject *next;  // older object of the same class
};
struct window_record : FakeObject {};
struct stream_record : FakeObject {};
struct fileref_record : FakeObject {};
struct sound_channel_record : FakeObject {};

struct FakeCall {
    std::string name;               // without the glk_ prefix
    std::vector<std::string> args;  // as text, see fakeText
    std::vector<uint64_t> outputs;  // values written through output pointers, in order
    uint64_t result = 0;            // number, or object pointer
};

extern std::vector<FakeCall> gFakeCalls;

// Makes an object of the class, newest first, and registers it.
winid_t fakeWindow(const std::string &label, glui32 rock = 0);
strid_t fakeStream(const std::string &label, glui32 rock = 0);
frefid_t fakeFileref(const std::string &label, glui32 rock = 0);
schanid_t fakeSchannel(const std::string &label, glui32 rock = 0);
// Installs the fake's functions with the dispatch layer (done at start and
// by every reset).
void fakeInstall();
// Forgets every object (without unregistering) and every recorded call.
void fakeReset();
// Unregisters an object and unlinks it (it stays allocated).
void fakeDestroy(void *object, glui32 objclass);

// Text forms the fake logs arguments in.
std::string fakeText(glui32 value);
std::string fakeSignedText(glsi32 value);
std::string fakeCharText(unsigned char ch);
std::string fakeObjectText(const void *object);
std::string fakePointerText(const void *pointer);
std::string fakeStringText(const char *text);
std::string fakeWordsText(const glui32 *words, glui32 count);
