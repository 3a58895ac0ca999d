namespace tools { int toolsLibraryAnchor = 0; }
