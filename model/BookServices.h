#pragma once
// The per-book services of the program (prices, balance cache, dictionaries), in one
// place for the program and for whatever opens books as the program does.

// Registers every per-book service once, before the first book is opened.
void RegisterBookServices();
