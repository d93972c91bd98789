CONSOLE = BasePanel.New("Console.gfx")
