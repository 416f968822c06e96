{
  "name": "DemoWidgets",
  "layer": 11,
  "components": [
    {"type": "UiPanel", "fields": {"depth": 7}},
    {"type": "LuaCSFrame", "fields": {"m_addon": "demo.widgets", "m_vars": [
      {"script": 4, "m_name": "u_label", "m_object": {"ref": "label"}},
      {"script": 3, "m_name": "u_slider", "m_object": {"ref": "slider"}},
      {"script": 6, "m_name": "u_toggle", "m_object": {"ref": "toggle"}},
      {"script": 2, "m_name": "u_input", "m_object": {"ref": "input"}},
      {"script": 10, "m_name": "u_sprite", "m_object": {"ref": "sprite"}},
      {"script": 9, "m_name": "u_lazy", "m_object": {"ref": "lazy"}},
      {"script": 10, "m_name": "u_popup", "m_object": {"ref": "popup"}},
      {"script": 10, "m_name": "u_jelly", "m_object": {"ref": "jelly"}}
    ]}}
  ],
  "children": [
    {"name": "note", "layer": 11,
     "components": [{"type": "WidgetNote", "fields": {"widgets": [{"ref": "label"}, {"ref": "sprite"}]}}]},
    {"name": "label", "layer": 11, "position": [250, -40],
     "components": [{"type": "UiLabel", "fields": {"text": "widgets", "font": {"asset": "ui/demo-font"},
                                                    "width": 160, "height": 30, "depth": 2}}]},
    {"name": "slider", "layer": 11, "position": [250, -80],
     "components": [
       {"type": "UiSprite", "fields": {"atlas": {"asset": "ui/demo"}, "spriteName": "dot",
                                       "width": 160, "height": 16, "depth": 2}},
       {"type": "UiSlider", "fields": {"value": 0.5}}
     ]},
    {"name": "toggle", "layer": 11, "position": [190, -120],
     "components": [{"type": "UiToggle", "fields": {"activeWidget": {"ref": "toggle/check"}}}],
     "children": [
       {"name": "check", "layer": 11,
        "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/demo"}, "spriteName": "dot",
                                                        "width": 24, "height": 24, "depth": 3}}]}
     ]},
    {"name": "input", "layer": 11, "position": [300, -120],
     "components": [{"type": "UiInput", "fields": {"label": {"ref": "input/text"}}}],
     "children": [
       {"name": "text", "layer": 11,
        "components": [{"type": "UiLabel", "fields": {"font": {"asset": "ui/demo-font"},
                                                       "width": 80, "height": 24, "depth": 3}}]}
     ]},
    {"name": "sprite", "layer": 11, "position": [190, -160],
     "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/demo"}, "spriteName": "dot",
                                                     "width": 32, "height": 32, "depth": 2}}]},
    {"name": "lazy", "layer": 11, "position": [300, -160],
     "components": [{"type": "WimbLazyTexture", "fields": {"width": 32, "height": 32, "depth": 2}}]},
    {"name": "jelly", "layer": 11, "position": [250, -200],
     "components": [
       {"type": "UiSprite", "fields": {"atlas": {"asset": "ui/demo"}, "spriteName": "dot",
                                       "width": 120, "height": 60, "depth": 2, "color": [0.9, 0.6, 0.2, 1]}},
       {"type": "BoxCollider", "fields": {"size": [120, 60, 0]}},
       {"type": "Animator", "fields": {"parameters": [
         {"name": "Normal", "type": "trigger"}, {"name": "Highlighted", "type": "trigger"},
         {"name": "Pressed", "type": "trigger"}, {"name": "Disabled", "type": "trigger"}]}},
       {"type": "WimbJellyButton"},
       {"type": "TriggerNote"}
     ]},
    {"name": "popup", "layer": 11, "position": [250, -255],
     "components": [
       {"type": "UiPanel", "fields": {"depth": 8}},
       {"type": "WimbPopupAnimation", "fields": {"mTarget": {"ref": "popup"}}},
       {"type": "UiSprite", "fields": {"atlas": {"asset": "ui/demo"}, "spriteName": "dot",
                                       "width": 100, "height": 40, "depth": 1, "color": [0.5, 0.3, 0.8, 1]}}
     ]}
  ]
}
