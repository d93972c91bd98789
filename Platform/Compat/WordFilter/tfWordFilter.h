#pragma once
// The chat word filter: whole-word or substring matching of a text against per-language word lists.

// Any 32-bit value is a valid language (scripts pass numbers); only the named ones select a list.
enum EFilterLanguage : int
{
    ELanguage_UNKNOWN = 0,
    ELanguage_EN = 1,
    ELanguage_FR = 2,
    ELanguage_DE = 3,
    ELanguage_CITY = 4,
    ELanguage_CHAT = 5,
    ELanguage_ALL = 6,
    ELanguage_COUNT = 7,
};

// True when text holds a word of the language's list: a whole word (ASCII letters compared
// without case), or anywhere inside the text when substring is true. ALL searches every list;
// other values match nothing. A null text matches nothing.
bool IsBadWord(const char* text, EFilterLanguage language, bool substring);

// Record the call (see tfWordFilterControl.h); the texts are only read.
void FilterSentence(const char* text, EFilterLanguage language);
void FilterSentence(const char* text, const char* second);
