#pragma once

class HomePage;
class TForm1;

/// Leads the home page's links to where each record lives: a dose to the vaccination
/// plan, a first to the firsts page, a saying to the sayings page, a diary page to its
/// theme; each page opens on the baby the link names.
void ConnectHomeNavigation(HomePage &home, TForm1 &form);
