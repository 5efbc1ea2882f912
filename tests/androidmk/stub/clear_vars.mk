# Forgets every LOCAL_ variable but LOCAL_PATH, as the platform's does
# between two modules.
$(foreach name,$(filter-out LOCAL_PATH,$(filter LOCAL_%,$(.VARIABLES))),$(eval $(name) :=))
