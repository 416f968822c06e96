{
  "name": "puzzle",
  "components": [
    {"type": "BubblePuzzle", "fields": {
      "kShooterBoard": {"ref": "TopSticker/shooters"},
      "kGreatBoard": {"ref": "great"},
      "kSpinnerBoard": {"ref": "TopSticker/spinner"},
      "kComboControl": {"ref": "combo"},
      "kGainStarBoard": {"ref": "stars"},
      "kGoldBoard": {"ref": "gold"},
      "kCrossControl": {"ref": "TopSticker/board"},
      "itemForm": {"ref": "itemForm"},
      "itemCancel": {"ref": "itemCancel"},
      "itemChange": {"ref": "itemChange"},
      "kEffectBoard": {"ref": "effects"},
      "kBallCount": {"ref": "ballCount"},
      "kRibbonControl": {"ref": "ribbon"},
      "RECYCLE": {"ref": "recycle"},
      "kDropPosition": {"ref": "TopSticker/drop"},
      "kCurrentPosition": {"ref": "TopSticker/current"},
      "kLeftPosition": {"ref": "TopSticker/left"},
      "kNextPosition": {"ref": "TopSticker/next"},
      "kThirdPosition": {"ref": "TopSticker/third"},
      "kDIRECTION": {"ref": "TopSticker/direction"},
      "kCoinsPosition": {"ref": "coins"},
      "kPackboxPosition": {"ref": "packbox"},
      "kBombItemPosition": {"ref": "itemForm/bomb"},
      "kRocketItemPosition": {"ref": "itemForm/rocket"},
      "kRainbowItemPosition": {"ref": "itemForm/rainbow"},
      "kSilverItemPosition": {"ref": "itemForm/silver"}
    }}
  ],
  "children": [
    {"name": "Container", "layer": 11,
     "components": [{"type": "StretchedSticker", "fields": {"borderPadding": [80, 0], "runOnlyOnce": true}}]},
    {"name": "topPosition", "position": [0, 500.3]},
    {"name": "bottomPosition", "position": [0, -400.2]},
    {"name": "TopSticker",
     "components": [{"type": "UiPanel"}, {"type": "M3UIScrollView"}],
     "children": [
      {"name": "spinner"},
      {"name": "board",
       "components": [
         {"type": "CrossBoard", "fields": {
           "Container": {"ref": "Container"}, "topPosition": {"ref": "topPosition"},
           "bottomPosition": {"ref": "bottomPosition"}, "leftPosition": {"ref": "TopSticker/board/leftPosition"},
           "TopSticker": {"ref": "TopSticker"}, "drawBoard": {"ref": "TopSticker/board/drawBoard"},
           "editorBoard": {"ref": "TopSticker/board/editorBoard"}}},
         {"type": "M3UIScrollObjects"}
       ],
       "children": [
         {"name": "leftPosition"},
         {"name": "drawBoard"},
         {"name": "editorBoard", "components": [{"type": "UiSprite", "fields": {"width": 640, "height": 900, "pivot": 7}}]}
       ]},
      {"name": "shooters"},
      {"name": "direction"},
      {"name": "current", "position": [0, -300], "components": [{"type": "SpriteRenderer"}]},
      {"name": "next", "position": [-110, -330], "components": [{"type": "SpriteRenderer"}]},
      {"name": "third", "position": [-170, -340], "components": [{"type": "SpriteRenderer"}]},
      {"name": "left", "position": [-60, -320], "components": [{"type": "SpriteRenderer"}]},
      {"name": "drop", "position": [0, -420], "components": [{"type": "SpriteRenderer"}]}
    ]},
    {"name": "effects"},
    {"name": "great"},
    {"name": "combo", "components": [{"type": "UiPanel"}], "children": [
      {"name": "TEXT", "components": [{"type": "UiLabel", "fields": {"font": {"asset": "ui/demo-font"}}}]},
      {"name": "GATE", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "FRUITS"}}]},
      {"name": "PROGRESS", "components": [{"type": "BubbleProgress", "fields": {
          "kPROGRESS": {"ref": "combo/PROGRESS/BAR"}, "kStarBoard": {"ref": "combo/PROGRESS/STARBOARD"},
          "kGAINSTAR": {"ref": "combo/PROGRESS/GAINSTAR"}}}], "children": [
        {"name": "BAR", "components": [{"type": "UiProgressBar"}]},
        {"name": "GAINSTAR", "children": [
          {"name": "STAR-1", "components": [{"type": "UiSprite", "fields": {"width": 24, "height": 24}}]}, {"name": "STAR-2", "components": [{"type": "UiSprite", "fields": {"width": 24, "height": 24}}]}, {"name": "STAR-3", "components": [{"type": "UiSprite", "fields": {"width": 24, "height": 24}}]}]},
        {"name": "STARBOARD", "position": [0, -80], "children": [
          {"name": "STAR-1", "components": [{"type": "UiSprite", "fields": {"width": 24, "height": 24}}]}, {"name": "STAR-2", "components": [{"type": "UiSprite", "fields": {"width": 24, "height": 24}}]}, {"name": "STAR-3", "components": [{"type": "UiSprite", "fields": {"width": 24, "height": 24}}]}]}
      ]}
    ]},
    {"name": "stars", "components": [{"type": "UiPanel"}]},
    {"name": "gold", "components": [{"type": "UiPanel"}]},
    {"name": "coins"},
    {"name": "packbox", "position": [250, 560]},
    {"name": "ballCount", "children": [{"name": "TEXT", "components": [{"type": "UiLabel", "fields": {"font": {"asset": "ui/demo-font"}}}]}]},
    {"name": "ribbon"},
    {"name": "recycle"},
    {"name": "itemForm", "children": [{"name": "bomb"}, {"name": "rocket"}, {"name": "rainbow"}, {"name": "silver"}]},
    {"name": "itemCancel"},
    {"name": "itemChange"}
  ]
}
