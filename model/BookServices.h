#pragma once
// The per-book services of the program (prices, trading fees, balance cache,
// dictionaries, default budget, reminders), in one place for the program and for
// whatever opens books as the program does.

// Registers every per-book service once, before the first book is opened.
void RegisterBookServices();
