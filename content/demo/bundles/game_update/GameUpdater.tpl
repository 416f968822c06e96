{
  "name": "GameUpdater",
  "layer": 11,
  "components": [
    {"type": "UiPanel", "fields": {"depth": 50}},
    {"type": "GameUpdater", "fields": {
      "m_VersionLabel": {"ref": "version"},
      "m_ProgressText": {"ref": "bar/percent"},
      "m_PromptTitle": {"ref": "prompt"},
      "m_ProgressBar": {"ref": "bar"},
      "m_LOGO_zh": {"ref": "logo_zh"},
      "m_LOGO_us": {"ref": "logo_us"},
      "m_LOGO_jp": {"ref": "logo_jp"}}}
  ],
  "children": [
    {"name": "logo_zh", "layer": 11, "position": [0, 300], "active": false},
    {"name": "logo_us", "layer": 11, "position": [0, 300], "active": false},
    {"name": "logo_jp", "layer": 11, "position": [0, 300], "active": false},
    {"name": "version", "layer": 11, "position": [0, -560],
     "components": [{"type": "UiLabel", "fields": {"font": {"asset": "updater-font"}, "fontSize": 20, "width": 600, "height": 32, "depth": 2}}]},
    {"name": "prompt", "layer": 11, "position": [0, -380],
     "components": [{"type": "UiLabel", "fields": {"font": {"asset": "updater-font"}, "fontSize": 28, "width": 600, "height": 48, "depth": 2}}]},
    {"name": "bar", "layer": 11, "position": [0, -440],
     "components": [{"type": "UiProgressBar", "fields": {"value": 0}}],
     "children": [
      {"name": "percent", "layer": 11,
       "components": [{"type": "UiLabel", "fields": {"text": "0%", "font": {"asset": "updater-font"}, "fontSize": 24, "width": 120, "height": 32, "depth": 3}}]}
    ]}
  ]
}
